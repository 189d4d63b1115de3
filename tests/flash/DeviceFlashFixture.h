#pragma once

// The flash fixture with the devices that take firmware one by one: a tape
// drive, a SAS and a SATA drive behind the array controller (answered by
// simulated targets behind the RAID driver's pass-through), a SAS drive
// seen through the operating system's sg node and an NVMe drive on its own
// node. Drive attributes the information operations will publish (status,
// protocol, self-encryption, NVMe firmware slots) are set by hand.

#include <memory>
#include <string>
#include <vector>

#include "FlashTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/LogCapture.h"
#include "sim/targets/Enclosure.h"
#include "sim/targets/NvmeController.h"
#include "sim/targets/SasDrive.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"

namespace FlashTest {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NVAPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace FTD = Interface::FlashMod::TapeDrive;

inline std::string Status(Core::OperationReturn const& result)
{
    return result.getValueFor("ATTR_NAME_STATUS");
}

// The argument a result names, "(none)" without one.
inline std::string ArgumentName(Core::OperationReturn const& result)
{
    return result.hasAttribute("ATTR_NAME_ARGUMENT_NAME") ? result.getValueFor("ATTR_NAME_ARGUMENT_NAME") : "(none)";
}

// Each piece received: mode (or subcommand) in hex, offset and length in
// bytes ("0E 4096 4096").
inline std::vector<std::string> PiecesOf(Sim::FirmwareImage const& image)
{
    std::vector<std::string> pieces;
    for (Sim::FirmwarePiece const& piece : image.Pieces()) {
        char text[40];
        std::snprintf(text, sizeof text, "%02X %u %u", unsigned(piece.mode), unsigned(piece.offset),
                      unsigned(piece.length));
        pieces.push_back(text);
    }
    return pieces;
}

class DeviceFlashFixture : public FlashFixture {
protected:
    DeviceFlashFixture()
    {
        tape = DevicePtr(new Schema::TapeDrive(behindController("CISS:0000000000000141", "TAPE_DRIVE"), 0x0141));
        controller->receive(tape);
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 1, 0x41}, tapeTarget);

        sasDrive = addArrayDrive("CISS:0000000000000241", 0x0241, PD::ATTR_VALUE_PROTOCOL_SAS);
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 2, 0x41}, sasTarget);
        sataDrive = addArrayDrive("CISS:0000000000000341", 0x0341, PD::ATTR_VALUE_PROTOCOL_SATA);
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 3, 0x41}, sataTarget);

        Sim::Attach(*sgNode, osTarget);
        sim.AddDeviceNode("/dev/sg1", sgNode);
        std::string const sgInfo = CommandTest::DeviceInfo({"/dev/sg1", 5, "", "", "PHYSICAL_DRIVE"});
        osDrive = DevicePtr(new Schema::NonVelaArrayPhysicalDrive(sgInfo, sgInfo));
        root->receive(osDrive);
        osDrive->Receive(Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue(PD::ATTR_VALUE_PROTOCOL_SAS)));

        sim.AddDeviceNode("/dev/nvme0", nvmeTarget);
        std::string const nvmeInfo = CommandTest::DeviceInfo({"/dev/nvme0", 5, "", "", "NVME"});
        nvmeDrive = DevicePtr(new Schema::NonVelaArrayPhysicalDrive(nvmeInfo, nvmeInfo));
        root->receive(nvmeDrive);
        nvmeDrive->Receive(Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue(PD::ATTR_VALUE_PROTOCOL_NVME)));
    }

    static std::string behindController(char const* address, char const* type)
    {
        return CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, address, "CISS:0000000000000000", type});
    }

    DevicePtr addArrayDrive(char const* address, unsigned short number, char const* protocol)
    {
        DevicePtr const drive(new Schema::PhysicalDrive(behindController(address, "PHYSICAL_DRIVE"), number,
                                                        Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        controller->receive(drive);
        drive->Receive(Core::Attribute(PD::ATTR_NAME_STATUS, Core::AttributeValue(PD::ATTR_VALUE_STATUS_OK)));
        drive->Receive(Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue(protocol)));
        return drive;
    }

    // The drive flash attached to `drive` (either drive class).
    OperationPtr driveFlash(DevicePtr const& drive)
    {
        if (drive->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                     NVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE)) {
            return attachTo<Schema::NonVelaArrayPhysicalDrive>(drive, NVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
                                                               FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE);
        }
        return attachTo<Schema::PhysicalDrive>(drive, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                               FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE);
    }

    Core::OperationReturn flashDrive(DevicePtr const& drive, Arguments const& arguments)
    {
        return performOn(drive, driveFlash(drive), arguments);
    }

    OperationPtr tapeFlash()
    {
        return attachTo<Schema::TapeDrive>(tape, Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE,
                                           FTD::OPERATION_WRITE_FLASH_TAPE_DRIVE);
    }

    Core::OperationReturn flashTape(Arguments const& arguments) { return performOn(tape, tapeFlash(), arguments); }

    std::shared_ptr<Sim::TapeDrive> tapeTarget = std::make_shared<Sim::TapeDrive>();
    std::shared_ptr<Sim::SasDrive> sasTarget = std::make_shared<Sim::SasDrive>();
    std::shared_ptr<Sim::SasDrive> sataTarget = std::make_shared<Sim::SasDrive>();
    std::shared_ptr<Sim::SasDrive> osTarget = std::make_shared<Sim::SasDrive>();
    std::shared_ptr<Sim::ScsiDevice> sgNode = std::make_shared<Sim::ScsiDevice>();
    std::shared_ptr<Sim::NvmeController> nvmeTarget = std::make_shared<Sim::NvmeController>();
    DevicePtr tape;
    DevicePtr sasDrive;
    DevicePtr sataDrive;
    DevicePtr osDrive;
    DevicePtr nvmeDrive;
};

} // namespace FlashTest
