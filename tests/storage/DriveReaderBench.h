#pragma once

// Physical drives behind a simulated array controller, for the readers that
// work on one drive (sanitize, the reserved information sector): the
// controller is discovered as the program does (ControllerDiscoveryBench),
// and drives are then placed below it as the physical drive discovery
// would, each with its own simulated target reached through the RAID
// driver at the drive's address. The controller's capability attributes
// (which its information read would publish) are set by the test.
//
// Drives are added after the one re-enumeration; a test that
// re-enumerates again loses them.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "storage/discovery/ControllerDiscoveryBench.h"
#include "core/attributes/AttributePublisher.h"
#include "sim/controllers/DriveIdentifyAnswers.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace StorageTest {

struct DriveReaderBench : ControllerDiscoveryBench {
    using DrivePtr = Common::shared_ptr<Schema::PhysicalDrive>;

    DriveReaderBench()
    {
        controller = add(model(Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_NAME_KESH_8I));
        reenumerate();
        driver = adapters.Driver("0000:03:00.0");
    }

    DevicePtr arrayController() const { return only(); }

    // Publishes an attribute on the controller, as its information read does.
    void controllerHas(char const* name, char const* value) const
    {
        Core::AttributePublisher::Publish(*arrayController(), Core::Attribute(name, Core::AttributeValue(value)));
    }

    // The drive's address: a LUN of the controller's physical drives.
    static Sim::Lun lunOf(std::uint16_t number)
    {
        return {0, 0, 0, 0, 0, static_cast<std::uint8_t>(number >> 8), 0x40, static_cast<std::uint8_t>(number)};
    }

    // A drive of that number below the controller (or `parent`), answered by
    // `target`, with its protocol and interface attributes when given.
    DrivePtr addDrive(std::uint16_t number, std::shared_ptr<Sim::ScsiTarget> target, std::string const& protocol = "",
                      std::string const& interface = "", DevicePtr const& parent = DevicePtr(),
                      Schema::PhysicalDrive::EnDriveType type = Schema::PhysicalDrive::DRIVE_TYPE_DATA)
    {
        namespace SM = Core::SysMod;
        SM::DeviceInfoArray fields;
        SM::toPropertyTable(static_cast<ConcreteSCSIDevice&>(
                                dynamic_cast<Schema::ArrayController&>(*arrayController())).handle(),
                            fields);
        Sim::Lun const lun = lunOf(number);
        std::string address = "CISS:";
        for (std::uint8_t byte : lun) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", byte);
            address += digits;
        }
        fields[SM::DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = fields[SM::DEVICE_INFO_PROTOCOL_ADDRESS];
        fields[SM::DEVICE_INFO_PROTOCOL_ADDRESS] = address;
        fields[SM::DEVICE_INFO_DEVICE_TYPE] = "PHYSICAL_DRIVE";
        if (target) {
            driver->Targets().Add(lun, target);
        }
        DrivePtr drive(new Schema::PhysicalDrive(SM::toDeviceInfo(fields), number, type));
        namespace PD = Interface::StorageMod::PhysicalDrive;
        if (!protocol.empty()) {
            Core::AttributePublisher::Publish(*drive, Core::Attribute(PD::ATTR_NAME_PROTOCOL, protocol));
        }
        if (!interface.empty()) {
            Core::AttributePublisher::Publish(*drive, Core::Attribute(PD::ATTR_NAME_INTERFACE, interface));
        }
        EXPECT_TRUE((parent ? parent : arrayController())->receive(drive));
        return drive;
    }

    // The drive's Identify Physical Drive answer.
    void identify(std::uint16_t number, Sim::DriveIdentifyFields const& fields) const
    {
        controller->SetAnswer(Sim::IdentifyPhysicalDriveKey(number), Sim::IdentifyPhysicalDriveImage(fields));
    }

    // The controller commands received so far with that opcode.
    unsigned bmicCount(std::uint8_t opcode) const
    {
        unsigned count = 0;
        for (Sim::BmicCommand const& command : controller->BmicCommands()) {
            count += command.opcode == opcode ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<Sim::CissController> controller;
    std::shared_ptr<Sim::RaidDriverDevice> driver;
};

} // namespace StorageTest
