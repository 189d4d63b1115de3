#include "storage/operations/WriteStorageReenumerate.h"

#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/operations/ConfigurationCapability.h"
#include "storage/filters/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace Operations {

namespace {

namespace DV = Interface::StorageMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace MIRT = Interface::MIRTMod;
using DevicePtr = WriteStorageReenumerate::DevicePtr;

std::string typeOf(DevicePtr const& device)
{
    return device ? device->getValueFor(MIRT::Device::ATTR_NAME_TYPE) : std::string();
}

bool isArrayOrLogicalDrive(std::string const& type)
{
    return type == Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY ||
           type == Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
}

class WriteStorageReenumerateFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(DevicePtr device) const override
    {
        return FilterControllerStatusNoEncryptionLockoutCheck().applyImpl(device);
    }
};

} // namespace

bool isListOK(Common::list<Core::OperationReturn> const& results)
{
    for (Core::OperationReturn const& result : results) {
        if (!result) {
            return false;
        }
    }
    return true;
}

bool LogicalReenumeratePredicate::canPerformDiscoverFor(Core::Device::DevicePtr device, std::string const& operationName) const
{
    std::string const type = typeOf(device);
    if (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
        return operationName == AC::OPERATION_DISCOVER_ARRAYS;
    }
    return isArrayOrLogicalDrive(type);
}

bool LogicalReenumeratePredicate::canReenumerateChildrenFor(DevicePtr device, bool) const
{
    std::string const type = typeOf(device);
    return type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER || isArrayOrLogicalDrive(type);
}

bool LogicalReenumeratePredicate::canRegisterWriteOperationsFor(DevicePtr device, std::string const&) const
{
    return canReenumerateChildrenFor(device, true);
}

bool LogicalReenumeratePredicate::canRemoveStaleChildrenFor(DevicePtr device) const
{
    return isArrayOrLogicalDrive(typeOf(device));
}

WriteStorageReenumerate::WriteStorageReenumerate() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string WriteStorageReenumerate::nameImpl() const
{
    return DV::OPERATION_WRITE_REENUMERATE;
}

int WriteStorageReenumerate::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteStorageReenumerate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteStorageReenumerateFilter());
}

Common::shared_ptr<Core::Capability> WriteStorageReenumerate::getCapabilityPtr(DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    auto argument = ConfigurationCapability::addArgument(*root, DV::ATTR_NAME_REENUMERATE_TYPE);
    ConfigurationCapability::addValue(*argument, DV::ATTR_VALUE_REENUMERATE_TYPE_DEFAULT, true, false);
    if (typeOf(device) == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
        ConfigurationCapability::addValue(*argument, DV::ATTR_VALUE_REENUMERATE_TYPE_LOGICAL, false, false);
        ConfigurationCapability::addValue(*argument, DV::ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL, false, false);
    }
    return root;
}

bool WriteStorageReenumerate::rebuild(DevicePtr device, std::string const& type, std::string const& operationName)
{
    if (device->hasOperation(operationName)) {
        if (!device->perform(device->getOperation(operationName))) {
            return false;
        }
    }
    Core::DeviceFinder finder(device);
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, type);
    Core::DeviceFinder::DeviceList found;
    finder.find(found, Core::DeviceFinder::DOWN);
    bool ok = true;
    for (DevicePtr const& each : found) {
        ok = isListOK(each->Reenumerate(Core::Device::ReenumeratePredicate())) && ok;
    }
    return ok;
}

Core::OperationReturn WriteStorageReenumerate::visit(Core::Device& device)
{
    Core::OperationReturn result;
    DevicePtr const self = device.getDevicePtr();
    std::string const type = hasArgument(DV::ATTR_NAME_REENUMERATE_TYPE) ? getArgValue(DV::ATTR_NAME_REENUMERATE_TYPE)
                                                                         : std::string(DV::ATTR_VALUE_REENUMERATE_TYPE_DEFAULT);
    bool ok = false;
    if (type == DV::ATTR_VALUE_REENUMERATE_TYPE_LOGICAL) {
        ok = isListOK(device.Reenumerate(LogicalReenumeratePredicate()));
    } else if (type == DV::ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL) {
        bool const refreshed = isListOK(device.Refresh());
        bool const rebuilt = rebuild(self, Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
                                     AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES);
        ok = refreshed && rebuilt;
    } else {
        ok = isListOK(device.Reenumerate(Core::Device::ReenumeratePredicate()));
    }
    if (!ok) {
        result = Core::OperationReturn(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    }
    return result;
}

} // namespace Operations
