// The pass-through operations on drives of a simulated controller: a
// caller's raw records and command objects, the argument checks, what the
// read form publishes after a failed raw request, and the filters.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriveReaderBench.h"
#include "command/ATACommand.h"
#include "command/SCSIRequestSense.h"
#include "command/ScsiCommand.h"
#include "core/MIRTModVocabulary.h"
#include "sim/SasDrive.h"
#include "storage/PassThroughOperations.h"
#include "storage/vocabulary/ArrayControllerVocabulary.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "sysmod/CommandRequests.h"

namespace {

using namespace StorageTest;
namespace DV = Interface::StorageMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace OR = Interface::MIRTMod::OperationReturn;
using Command = Interface::SysMod::Command::SCSIRequest;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

template <class T>
void setPointer(Core::DeviceOperation& operation, char const* name, T* pointer)
{
    operation.SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE, Core::DeviceOperation::Argument(name, Core::AttributeValue(pointer))));
}

// A raw LOG SENSE of page 2 into `data`, with its own sense buffer.
struct RawLogSense {
    std::uint8_t cdb[10] = {0x4D, 0, 0x42, 0, 0, 0, 0, 0, 64, 0};
    std::uint8_t data[64] = {};
    std::uint8_t sense[32] = {};
    Interface::SysMod::Command::SCSIRequest request;
    RawLogSense()
    {
        request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
        request.cdb = cdb;
        request.cdbLength = 10;
        request.data = data;
        request.dataLength = sizeof data;
        request.sense = sense;
        request.senseLength = sizeof sense;
    }
};

struct PassThroughBench : DriveReaderBench {
    PassThroughBench()
    {
        disk = std::make_shared<Sim::SasDrive>();
        drive = addDrive(4, disk, PD::ATTR_VALUE_PROTOCOL_SATA);
        drive->Receive(Core::Attribute(PD::ATTR_NAME_STATUS, Core::AttributeValue(PD::ATTR_VALUE_STATUS_OK)));
    }
    std::shared_ptr<Sim::SasDrive> disk;
    DrivePtr drive;
};

TEST(PassThroughOperations, ReadFormAnswersStatusAndItsOwnSense)
{
    {
        SCOPED_TRACE("CHECK CONDITION, then the device's own sense");
        PassThroughBench bench;
        bench.disk->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
        Sim::ScsiReply sense;
        sense.data = Sim::FixedSense(0x06, 0x29, 0x02);
        bench.disk->QueueReply(sense);
        RawLogSense raw;
        OperationPtr const operation(new Operations::ReadSCSICommand());
        setPointer(*operation, DV::ATTR_NAME_SCSI_REQUEST, &raw.request);
        Core::OperationReturn const result = bench.drive->perform(operation);
        EXPECT_FALSE(static_cast<bool>(result));
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_SCSI_STATUS), "2");
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_SCSI_SENSE_KEY), "6");
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_SCSI_ASC), "41");
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_SCSI_ASCQ), "2");
        auto const commands = bench.disk->Commands();
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[1].cdb[0], 0x03);
        EXPECT_EQ(commands[1].cdb[4], 128);
    }
    {
        SCOPED_TRACE("good status: 0, no REQUEST SENSE; the write form publishes no status");
        PassThroughBench bench;
        bench.disk->SetLogPage(0x02, std::vector<std::uint8_t>(12, 0));
        RawLogSense raw;
        OperationPtr const read(new Operations::ReadSCSICommand());
        setPointer(*read, DV::ATTR_NAME_SCSI_REQUEST, &raw.request);
        Core::OperationReturn const result = bench.drive->perform(read);
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_SCSI_STATUS), "0");
        EXPECT_EQ(bench.disk->Commands().size(), 1u);
        OperationPtr const write(new Operations::WriteSCSICommand());
        setPointer(*write, DV::ATTR_NAME_SCSI_REQUEST, &raw.request);
        Core::OperationReturn const written = bench.drive->perform(write);
        EXPECT_TRUE(static_cast<bool>(written));
        EXPECT_FALSE(written.hasAttribute(OR::ATTR_NAME_SCSI_STATUS));
    }
}

TEST(PassThroughOperations, ArgumentChecks)
{
    PassThroughBench bench;
    SCSIRequestSense derived(nullptr, 0);
    ScsiCommand plain;
    struct Case {
        char const* what;
        Core::DeviceOperation* operation;
        std::function<void(Core::DeviceOperation&)> arguments;
        std::string status;
        std::string argument;
    };
    OperationPtr const readScsi(new Operations::ReadSCSICommand());
    OperationPtr const writeScsi(new Operations::WriteSCSICommand());
    OperationPtr const ata(new Operations::SendATACommand());
    std::vector<Case> const cases = {
        {"read SCSI, nothing", readScsi.get(), [](Core::DeviceOperation&) {}, OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
         DV::ATTR_NAME_SCSI_COMMAND},
        {"write SCSI, nothing", writeScsi.get(), [](Core::DeviceOperation&) {}, OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
         DV::ATTR_NAME_SCSI_COMMAND},
        {"a derived command is not a ScsiCommand*", readScsi.get(),
         [&](Core::DeviceOperation& o) { setPointer(o, DV::ATTR_NAME_SCSI_COMMAND, &derived); },
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_COMMAND},
        {"a command under the raw request's name", writeScsi.get(),
         [&](Core::DeviceOperation& o) { setPointer(o, DV::ATTR_NAME_SCSI_REQUEST, &plain); },
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_REQUEST},
        {"ATA, nothing", ata.get(), [](Core::DeviceOperation&) {}, OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
         DV::ATTR_NAME_ATA_COMMAND},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        c.arguments(*c.operation);
        OperationPtr const shared = c.operation == readScsi.get() ? readScsi : c.operation == writeScsi.get() ? writeScsi : ata;
        Core::OperationReturn const result = bench.drive->perform(shared);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_ARGUMENT_NAME), c.argument);
    }
    EXPECT_TRUE(bench.disk->Commands().empty());

    OperationPtr const readBmic(new Operations::ReadBMICCommand());
    EXPECT_EQ(bench.arrayController()->perform(readBmic).getValueFor(OR::ATTR_NAME_STATUS),
              OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    OperationPtr const writeBmic(new Operations::WriteBMICCommand());
    Core::OperationReturn const noBmic = bench.arrayController()->perform(writeBmic);
    EXPECT_EQ(noBmic.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(noBmic.getValueFor(OR::ATTR_NAME_ARGUMENT_NAME), DV::ATTR_NAME_BMIC_COMMAND);
}

TEST(PassThroughOperations, RawAtaKeepsTheCallersTimeoutAndGetsTheRegisters)
{
    PassThroughBench bench;
    bench.disk->SetAtaAnswer(0xB0, Sim::AtaRegisters{0, 0, 1, 0, 0x4F, 0, 0xC2, 0, 0, 0, 0x50});
    Interface::SysMod::Command::ATARequest request;
    request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_NONE;
    request.timeout = 77;
    request.currentRegisters[0] = 0xDA;  // SMART RETURN STATUS
    request.currentRegisters[3] = 0x4F;
    request.currentRegisters[4] = 0xC2;
    request.currentRegisters[6] = 0xB0;
    OperationPtr const operation(new Operations::SendATACommand());
    setPointer(*operation, DV::ATTR_NAME_ATA_REQUEST, &request);
    Core::OperationReturn const result = bench.drive->perform(operation);
    EXPECT_TRUE(static_cast<bool>(result));
    EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_ATA_RESULT_REGISTERS), "00 00 01 00 4F 00 C2 00 00 00 50");
    // The record came back whole after the send, with the timeout it went
    // out with: the caller's.
    EXPECT_EQ(request.resultRegisters[10], 0x50);
    EXPECT_EQ(request.timeout, 77u);
}

TEST(PassThroughOperations, Filters)
{
    PassThroughBench bench;
    auto refusal = [](Core::DeviceOperation const& operation, Common::shared_ptr<Core::Device> const& device) {
        Core::FilterReturn const answer = operation.pFilter()->applyImpl(device);
        return answer.isAllowed()
                   ? std::string()
                   : answer.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON);
    };
    Operations::WriteSCSICommand writeScsi;
    Operations::ReadSCSICommand readScsi;
    Operations::SendATACommand ata;
    Operations::WriteBMICCommand writeBmic;
    EXPECT_EQ(refusal(writeScsi, bench.drive), "");
    EXPECT_EQ(refusal(ata, bench.drive), "");
    bench.drive->Receive(Core::Attribute(PD::ATTR_NAME_STATUS, Core::AttributeValue("ATTR_VALUE_STATUS_FAILED")));
    EXPECT_EQ(refusal(writeScsi, bench.drive), "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_PHYSICAL_DRIVE");
    bench.drive->Receive(Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue("ATTR_VALUE_PROTOCOL_SAS")));
    EXPECT_EQ(refusal(ata, bench.drive), Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    bench.controllerHas(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(refusal(writeBmic, bench.arrayController()), "");
    EXPECT_EQ(refusal(readScsi, bench.arrayController()), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    EXPECT_EQ(refusal(readScsi, bench.drive), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
}

} // namespace
