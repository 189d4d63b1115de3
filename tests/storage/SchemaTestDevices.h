#pragma once

// Test helpers for the schema classes: device-info strings with the fields
// the classes read, small trees with real storage systems, and a visitor
// that handles every schema class of this layer.

#include <string>
#include <vector>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/DeviceComposite.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/controllers/ExternalArrayController.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/drives/TapeDrive.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "TypedDevice.h"

namespace SchemaTest {

using DevicePtr = Common::shared_ptr<Core::Device>;
using StorageTest::TypedDevice;

// A device-info string with the Device Base ID (field 3), Device Index
// (field 19) and Protocol Address (field 21) given, other fields empty.
inline std::string deviceInfo(std::string const& baseId, std::string const& index, std::string const& protocolAddress,
                              std::string const& node = std::string())
{
    Core::SysMod::DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_BASE_ID] = baseId;
    fields[Core::SysMod::DEVICE_INFO_NODE] = node;
    fields[Core::SysMod::DEVICE_INFO_DEVICE_INDEX] = index;
    fields[Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS] = protocolAddress;
    return Core::SysMod::toDeviceInfo(fields);
}

inline DevicePtr newRoot()
{
    return (new Schema::ModRoot())->getDevicePtr();
}

// Attaches `child` below `parent` and returns it.
inline DevicePtr attach(DevicePtr const& parent, DevicePtr child)
{
    parent->receive(child);
    return child;
}

// An array controller, identity "AC:<uniqueId>".
inline DevicePtr arrayController(DevicePtr const& root, std::string const& uniqueId = "ctl")
{
    return attach(root, DevicePtr(new Schema::ArrayController("", false, 64, 256, uniqueId)));
}

// A failed array controller, identity "FAC:<uniqueId>".
inline DevicePtr failedController(DevicePtr const& parent, std::string const& uniqueId)
{
    return attach(parent, DevicePtr(new Schema::FailedArrayController(uniqueId)));
}

// Answers every schema class of the storage layer with a success naming the
// class it reached, and records the device's identity.
class VisitEveryClass : public Core::VisitorDevice,
                        public Schema::VisitorTapeDrive,
                        public Schema::VisitorPhysicalDrive,
                        public Schema::VisitorNonVelaArrayPhysicalDrive,
                        public Schema::VisitorStorageEnclosure,
                        public Schema::VisitorSEP,
                        public Schema::VisitorExpander,
                        public Schema::VisitorExternalArrayController,
                        public Schema::VisitorHostBusAdapter {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::TapeDrive& d) override { return reached("TapeDrive", d); }
    Core::OperationReturn visit(Schema::PhysicalDrive& d) override { return reached("PhysicalDrive", d); }
    Core::OperationReturn visit(Schema::NonVelaArrayPhysicalDrive& d) override
    {
        return reached("NonVelaArrayPhysicalDrive", d);
    }
    Core::OperationReturn visit(Schema::StorageEnclosure& d) override { return reached("StorageEnclosure", d); }
    Core::OperationReturn visit(Schema::SEP& d) override { return reached("SEP", d); }
    Core::OperationReturn visit(Schema::Expander& d) override { return reached("Expander", d); }
    Core::OperationReturn visit(Schema::ExternalArrayController& d) override
    {
        return reached("ExternalArrayController", d);
    }
    Core::OperationReturn visit(Schema::HostBusAdapter& d) override { return reached("HostBusAdapter", d); }

    std::vector<Core::Device const*> visited;

private:
    Core::OperationReturn reached(char const* className, Core::Device& device)
    {
        visited.push_back(&device);
        Core::OperationReturn result;
        result.Receive(Core::Attribute("REACHED", Core::AttributeValue(className)));
        return result;
    }
};

} // namespace SchemaTest
