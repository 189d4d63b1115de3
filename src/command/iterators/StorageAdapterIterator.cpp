#include "command/iterators/StorageAdapterIterator.h"

#include "command/cache/CommandCache.h"
#include "command/iterators/AllowedControllerQuestions.h"
#include "common/text/Conversion.h"

namespace Discovery = Interface::SysMod::Discovery;

StorageAdapterIterator::StorageAdapterIterator()
{
    IteratorDiscoveryPredicate predicate;
    ProcessStorageAdapterIterator(raidControllers, csmiAdapters, nvmeDevices, otherAdapters, predicate);
}

bool StorageAdapterIterator::IteratorDiscoveryPredicate::CanDiscoverStorageAdapter(
    const Core::SysMod::DeviceInfoArray& fields, Discovery::EnStorageAdapterType& mode)
{
    const std::string& driver = fields[Core::SysMod::DEVICE_INFO_DRIVER_ID];
    unsigned int subsystemID = 0;
    unsigned int vendorDeviceID = 0;
    if (Conversion::xtoi(fields[Core::SysMod::DEVICE_INFO_PCI_SUBSYSTEM_ID], subsystemID) == 0 &&
        Conversion::xtoi(fields[Core::SysMod::DEVICE_INFO_PCI_VENDOR_DEVICE_ID], vendorDeviceID) == 0) {
        const auto listed = Discovery::StorageAdapterDriverWhiteList.find(driver);
        if (listed != Discovery::StorageAdapterDriverWhiteList.end()) {
            mode = listed->second;
            if (mode != Discovery::STORAGE_ADAPTER_RAID && mode != Discovery::STORAGE_ADAPTER_AACRAID && mode != Discovery::STORAGE_ADAPTER_PQI) {
                return true;
            }
            const AllowedControllerQuestions& allowed = AllowedControllerQuestions::Current();
            const std::string model =
                allowed.controllerIDTostring(std::to_string(subsystemID), std::to_string(vendorDeviceID));
            if (!model.empty()) {
                const bool enabled = allowed.isControllerEnabled(model);
                if (allowed.isControllerDriverMismatch(model, mode)) {
                    mode = Discovery::STORAGE_ADAPTER_PQI_SIS_DRIVER;
                } else if (allowed.isControllerNodeDisallowedBSG(model, fields[Core::SysMod::DEVICE_INFO_NODE])) {
                    mode = Discovery::STORAGE_ADAPTER_RAID_BSG_ONLY;
                }
                if (enabled) {
                    return true;
                }
            }
        }
    }
    if (Discovery::StorageAdapterDriverBlackList.find(driver) != Discovery::StorageAdapterDriverBlackList.end()) {
        return false;
    }
    mode = Discovery::STORAGE_ADAPTER_GENERIC;
    return true;
}
