/*
 * Decides whether an adapter is accepted and which mode it gets, from its driver, its PCI ids and
 * a table of models. The driver's listed mode comes first, then the ids are turned into a model
 * name, and that name drives the enabled check and the mode corrections. An adapter not accepted
 * on that path still goes through the driver black list, and is taken as generic if it is not
 * there.
 */
#include "sim/controllers/FakeAllowedControllers.h"

#include "common/text/Conversion.h"

namespace Sim {

const ControllerModel* FakeAllowedControllers::Find(const std::string& model) const
{
    for (const ControllerModel& entry : models) {
        if (entry.name == model) {
            return &entry;
        }
    }
    return nullptr;
}

std::string FakeAllowedControllers::controllerIDTostring(const std::string& subsystemID,
                                                         const std::string& vendorDeviceID) const
{
    const auto subsystem = Conversion::toNumber<std::uint32_t>(subsystemID);
    const auto ids = Conversion::toNumber<std::uint32_t>(vendorDeviceID);
    for (const ControllerModel& entry : models) {
        if (entry.subsystemID == subsystem && entry.vendorDeviceID == ids) {
            return entry.name;
        }
    }
    return "";
}

bool FakeAllowedControllers::isControllerDriverMismatch(
    const std::string& model, const Interface::SysMod::Discovery::EnStorageAdapterType& mode) const
{
    using namespace Interface::SysMod::Discovery;
    // A name that is not in the table gives null here and so counts as no mismatch.
    const ControllerModel* entry = Find(model);
    return entry != nullptr && entry->grunvelFamily && mode == STORAGE_ADAPTER_AACRAID;
}

bool FakeAllowedControllers::isControllerNodeDisallowedBSG(const std::string& model, const std::string& node) const
{
    const ControllerModel* entry = Find(model);
    return node.find("/dev/bsg/") != std::string::npos && entry != nullptr && !entry->grunvelFamily;
}

bool FakeAllowedControllers::CanDiscoverStorageAdapter(const Core::SysMod::DeviceInfoArray& fields,
                                                       Interface::SysMod::Discovery::EnStorageAdapterType& mode)
{
    using namespace Interface::SysMod::Discovery;
    // Recorded before any decision, so refused adapters show up in the list too.
    asked.push_back(fields);
    const std::string& driver = fields[Core::SysMod::DEVICE_INFO_DRIVER_ID];
    std::uint32_t subsystem = 0;
    std::uint32_t ids = 0;
    // A result of 0 from xtoi means the text was converted; if either id fails, the listed driver
    // is not consulted at all.
    if (Conversion::xtoi(fields[Core::SysMod::DEVICE_INFO_PCI_SUBSYSTEM_ID], subsystem) == 0 &&
        Conversion::xtoi(fields[Core::SysMod::DEVICE_INFO_PCI_VENDOR_DEVICE_ID], ids) == 0) {
        const auto listed = StorageAdapterDriverWhiteList.find(driver);
        if (listed != StorageAdapterDriverWhiteList.end()) {
            mode = listed->second;
            // Only these three modes depend on the model; a driver listed with another mode is
            // accepted at once, whatever its ids.
            if (mode != STORAGE_ADAPTER_RAID && mode != STORAGE_ADAPTER_AACRAID && mode != STORAGE_ADAPTER_PQI) {
                return true;
            }
            // The ids go on as decimal text because the lookup parses them back from that form.
            const std::string model = controllerIDTostring(std::to_string(subsystem), std::to_string(ids));
            if (!model.empty()) {
                const bool on = isControllerEnabled(model);
                if (isControllerDriverMismatch(model, mode)) {
                    mode = STORAGE_ADAPTER_PQI_SIS_DRIVER;
                } else if (isControllerNodeDisallowedBSG(model, fields[Core::SysMod::DEVICE_INFO_NODE])) {
                    mode = STORAGE_ADAPTER_RAID_BSG_ONLY;
                }
                // A known model that is not enabled falls through to the black list, where the
                // mode chosen above is replaced by the generic one unless the driver is refused.
                if (on) {
                    return true;
                }
            }
        }
    }
    if (StorageAdapterDriverBlackList.find(driver) != StorageAdapterDriverBlackList.end()) {
        return false;
    }
    mode = STORAGE_ADAPTER_GENERIC;
    return true;
}

}  // namespace Sim
