#pragma once

// The command objects' view of a simulated device: one object offering
// every device interface over a device-info string, each send handed to the
// system layer's entry point with that string, as the device senders do.
// A fixture puts a SCSI target behind an sg node, a SATA-behind-controller
// drive behind the RAID driver's node and an NVMe controller behind its
// node, all on the simulated platform.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/ata/ATACommand.h"
#include "command/ata/ATADevice.h"
#include "command/block/LogicalIOCommand.h"
#include "command/block/LogicalIODevice.h"
#include "command/csmi/CSMIDevice.h"
#include "command/nvme/NVMECommand.h"
#include "command/nvme/NVMEDevice.h"
#include "command/scsi/SCSIDevice.h"
#include "command/scsi/SMPCommand.h"
#include "command/scsi/ScsiCommand.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/targets/NvmeController.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/transport/CommandEntryPoints.h"

namespace CommandTest {

class SimulatedDevice : public SCSIDevice,
                        public ATADevice,
                        public NVMEDevice,
                        public CSMIDevice,
                        public LogicalIODevice {
public:
    explicit SimulatedDevice(std::string handle) : m_handle(std::move(handle)) {}

    bool sendSCSICommand(ScsiCommand& command) const override
    {
        ++scsiSends;
        return Interface::SysMod::Command::SendSCSICommand(m_handle, command.Request()) &&
               command.Request().scsiStatus == 0;
    }
    std::uint32_t bufferSizeLimit() const override { return 0; }
    bool rescanScsiBus() const override { return Interface::SysMod::Command::SendRegNewDiskMessage(m_handle); }
    bool CanSendSMPCommand() const override { return Interface::SysMod::Command::CanSendSMPCommand(m_handle); }
    bool sendSMPCommand(SMPCommand& command) const override
    {
        return Interface::SysMod::Command::SendSMPCommand(m_handle, command.Request());
    }
    bool sendControllerResetCommand(std::uint8_t resetType) const override
    {
        Interface::SysMod::Command::ControllerResetRequest request{resetType};
        return Interface::SysMod::Command::SendControllerResetCommand(m_handle, request);
    }
    bool sendATACommand(ATACommand& command) const override
    {
        return Interface::SysMod::Command::SendATACommand(m_handle, command.Request());
    }
    bool sendNVMECommand(NVMECommand& command) const override
    {
        return Interface::SysMod::Command::SendNVMECommand(m_handle, command.Request());
    }
    bool sendCSMICommand(Interface::SysMod::Command::CSMIRequest& request) const override
    {
        return Interface::SysMod::Command::SendCSMICommand(m_handle, request);
    }
    bool sendLogicalIOCommand(LogicalIOCommand& command) const override
    {
        return Interface::SysMod::Command::SendLogicalIOCommand(m_handle, command.Request()) &&
               command.Request().lowLevelStatus == 0;
    }

    mutable unsigned scsiSends = 0;

private:
    std::string m_handle;
};

// A target behind "/dev/sg1" (a plain SCSI device), reached by `device`.
template <class TargetType>
struct SgTarget {
    explicit SgTarget(std::shared_ptr<TargetType> target_ = std::make_shared<TargetType>())
        : target(std::move(target_))
    {
        Sim::Attach(*node, target);
        sim.AddDeviceNode("/dev/sg1", node);
    }

    // The CDBs the target received, as hexadecimal text.
    std::vector<std::string> Cdbs() const
    {
        std::vector<std::string> cdbs;
        for (const Sim::ScsiCommand& command : target->Commands()) {
            cdbs.push_back(Hex(command.cdb));
        }
        return cdbs;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<TargetType> target;
    std::shared_ptr<Sim::ScsiDevice> node = std::make_shared<Sim::ScsiDevice>();
    SimulatedDevice device{DeviceInfo({"/dev/sg1", 5, "", "", "DUMB_HBA"})};
};

// A node "/dev/sg1" answered by a function, for answers no target keeps.
struct SgResponder {
    using Responder = std::function<Sim::ScsiReply(const Sim::ScsiCommand&)>;

    explicit SgResponder(Responder responder)
    {
        node->SetResponder(std::move(responder));
        sim.AddDeviceNode("/dev/sg1", node);
    }

    std::vector<std::string> Cdbs() const
    {
        std::vector<std::string> cdbs;
        for (const Sim::ScsiCommand& command : node->Commands()) {
            cdbs.push_back(Hex(command.cdb));
        }
        return cdbs;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::ScsiDevice> node = std::make_shared<Sim::ScsiDevice>();
    SimulatedDevice device{DeviceInfo({"/dev/sg1", 5, "", "", "DUMB_HBA"})};
};

// A drive behind a RAID controller: the driver's node "/dev/tlrix/c0d0"
// hands its pass-through records to the drive at CISS:0000000000004000.
template <class TargetType>
struct ControllerTarget {
    explicit ControllerTarget(std::shared_ptr<TargetType> target_ = std::make_shared<TargetType>())
        : target(std::move(target_))
    {
        driver->SetController(std::make_shared<Sim::BmicController>());
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 0x40, 0}, target);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<TargetType> target;
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    SimulatedDevice device{DeviceInfo(
        {"/dev/tlrix/c0d0", 1, "CISS:0000000000004000", "CISS:0000000000000000", "PHYSICAL_DRIVE"})};
};

// An NVMe controller behind "/dev/nvme0".
struct NvmeTarget {
    NvmeTarget() { sim.AddDeviceNode("/dev/nvme0", controller); }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::NvmeController> controller = std::make_shared<Sim::NvmeController>();
    SimulatedDevice device{DeviceInfo({"/dev/nvme0", 5, "", "", "NVME"})};
};

}  // namespace CommandTest
