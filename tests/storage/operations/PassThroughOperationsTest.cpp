// The pass-through operations on drives and expanders of a simulated
// controller: a caller's raw records and command objects, which argument
// goes when both are set, the argument checks, what the read form publishes
// after a failed raw request, what comes back to an ATA or SMP caller, and
// the filters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "storage/DriveReaderBench.h"
#include "command/ata/ATACommand.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/scsi/SCSIRequestSense.h"
#include "command/scsi/SMPCommand.h"
#include "command/scsi/ScsiCommand.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/sending/DeviceReadiness.h"
#include "core/MIRTModVocabulary.h"
#include "sim/targets/SasDrive.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "sysmod/transport/CommandRequests.h"
#include "sim/controllers/BmicController.h"

namespace PassThroughOperationsTest {

namespace {

using namespace StorageTest;
namespace DV = Interface::StorageMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace OR = Interface::MIRTMod::OperationReturn;
using Command = Interface::SysMod::Command::SCSIRequest;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;
using DevicePtr = Common::shared_ptr<Core::Device>;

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
    // The device-info string of an expander below the controller, reached
    // through the controller's node with that Protocol Type (1: the
    // controller's tunnel; 0: no SMP road).
    std::string expanderInfo(std::string const& address, std::string const& protocolType = "1") const
    {
        namespace SM = Core::SysMod;
        SM::DeviceInfoArray fields;
        SM::toPropertyTable(
            static_cast<ConcreteSCSIDevice&>(dynamic_cast<Schema::ArrayController&>(*arrayController())).handle(),
            fields);
        fields[SM::DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = fields[SM::DEVICE_INFO_PROTOCOL_ADDRESS];
        fields[SM::DEVICE_INFO_PROTOCOL_ADDRESS] = address;
        fields[SM::DEVICE_INFO_DEVICE_TYPE] = "EXPANDER";
        fields[SM::DEVICE_INFO_PROTOCOL_TYPE] = protocolType;
        return SM::toDeviceInfo(fields);
    }
    DevicePtr addExpander(std::string const& address = "CISS:0000000000004100", std::string const& protocolType = "1")
    {
        return place(DevicePtr(new Schema::Expander(expanderInfo(address, protocolType))));
    }
    DevicePtr place(DevicePtr const& device) const
    {
        EXPECT_TRUE(arrayController()->receive(device));
        return device;
    }

    std::shared_ptr<Sim::SasDrive> disk;
    DrivePtr drive;
};

// An SMP request of function 10h (DISCOVER) of phy 4 with its own buffers,
// to the expander at EXPANDER_ADDRESS.
const Sim::SasAddress EXPANDER_ADDRESS = {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, 0x00, 0x3F};
struct RawSmp {
    std::uint8_t request[12] = {0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0};
    std::uint8_t response[64] = {};
    Interface::SysMod::Command::SMPRequest record;
    RawSmp()
    {
        std::copy(EXPANDER_ADDRESS.begin(), EXPANDER_ADDRESS.end(), record.destinationSasAddress);
        record.frameType = 0x40;
        record.function = 0x10;
        record.allocatedResponseLength = 0x11;
        record.requestLength = 0x02;
        record.request = request;
        record.requestByteCount = sizeof request;
        record.response = response;
        record.responseBufferSize = sizeof response;
    }
};

// An expander whose road brings an answer back and then reports the
// exchange failed (a low-level status), as a transport may.
class AnswerThenFailExpander : public Schema::Expander {
public:
    using Schema::Expander::Expander;
    bool sendSMPCommand(SMPCommand& command) const override
    {
        Interface::SysMod::Command::SMPRequest& answer = command.Request();
        answer.frameType = 0x41;
        answer.function = 0x10;
        answer.functionResult = 0x10;  // phy does not exist
        answer.responseLength = 0x0C;
        answer.lowLevelStatus = 5;
        return true;
    }
};

TEST(PassThroughOperations, ReadFormAnswersStatusAndItsOwnSense)
{
    for (bool descriptor : {false, true}) {
        SCOPED_TRACE(descriptor ? "CHECK CONDITION, then the device's own sense in descriptor format"
                                : "CHECK CONDITION, then the device's own sense in fixed format");
        PassThroughBench bench;
        bench.disk->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
        Sim::ScsiReply sense;
        sense.data = descriptor ? Sim::DescriptorSense(0x06, 0x29, 0x02) : Sim::FixedSense(0x06, 0x29, 0x02);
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
    DevicePtr const expander = bench.addExpander();
    SCSIRequestSense derived(nullptr, 0);
    ScsiCommand plain;
    struct Case {
        char const* what;
        OperationPtr operation;
        DevicePtr device;
        std::function<void(Core::DeviceOperation&)> arguments;
        std::string status;
        std::string argument;
    };
    auto const none = [](Core::DeviceOperation&) {};
    std::vector<Case> const cases = {
        {"read SCSI, nothing", OperationPtr(new Operations::ReadSCSICommand()), bench.drive, none,
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_COMMAND},
        {"write SCSI, nothing", OperationPtr(new Operations::WriteSCSICommand()), bench.drive, none,
         OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DV::ATTR_NAME_SCSI_COMMAND},
        {"a derived command is not a ScsiCommand*", OperationPtr(new Operations::ReadSCSICommand()), bench.drive,
         [&](Core::DeviceOperation& o) { setPointer(o, DV::ATTR_NAME_SCSI_COMMAND, &derived); },
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_COMMAND},
        {"a command under the raw request's name", OperationPtr(new Operations::WriteSCSICommand()), bench.drive,
         [&](Core::DeviceOperation& o) { setPointer(o, DV::ATTR_NAME_SCSI_REQUEST, &plain); },
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_REQUEST},
        {"ATA, nothing", OperationPtr(new Operations::SendATACommand()), bench.drive, none,
         OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DV::ATTR_NAME_ATA_COMMAND},
        {"read BMIC, nothing", OperationPtr(new Operations::ReadBMICCommand()), bench.arrayController(), none,
         OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DV::ATTR_NAME_BMIC_COMMAND},
        {"read BMIC, nothing, on a device without a BMIC interface: the argument is looked at first",
         OperationPtr(new Operations::ReadBMICCommand()), bench.root, none, OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
         DV::ATTR_NAME_BMIC_COMMAND},
        {"write BMIC, nothing", OperationPtr(new Operations::WriteBMICCommand()), bench.arrayController(), none,
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_BMIC_COMMAND},
        {"SMP, nothing", OperationPtr(new Operations::SendSMPCommand()), expander, none,
         OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DV::ATTR_NAME_SMP_COMMAND},
        {"SMP, another command type", OperationPtr(new Operations::SendSMPCommand()), expander,
         [&](Core::DeviceOperation& o) { setPointer(o, DV::ATTR_NAME_SMP_COMMAND, &plain); },
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SMP_COMMAND},
        {"SMP, a command under the raw request's name", OperationPtr(new Operations::SendSMPCommand()), expander,
         [&](Core::DeviceOperation& o) { setPointer(o, DV::ATTR_NAME_SMP_REQUEST, &plain); },
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SMP_REQUEST},
    };
    std::size_t const tunnelled = bench.controller->Tunnelled().size();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        c.arguments(*c.operation);
        Core::OperationReturn const result = c.device->perform(c.operation);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_ARGUMENT_NAME), c.argument);
    }
    EXPECT_TRUE(bench.disk->Commands().empty());
    EXPECT_EQ(bench.controller->Tunnelled().size(), tunnelled);
}

TEST(PassThroughOperations, WhichArgumentIsSentWhenBothAreSet)
{
    {
        SCOPED_TRACE("SCSI: the raw record, not the command");
        PassThroughBench bench;
        bench.disk->SetLogPage(0x02, std::vector<std::uint8_t>(12, 0));
        RawLogSense raw;
        std::uint8_t inquiryData[36] = {};
        SCSIIdentify inquiry(inquiryData, sizeof inquiryData);
        for (OperationPtr const& operation :
             {OperationPtr(new Operations::ReadSCSICommand()), OperationPtr(new Operations::WriteSCSICommand())}) {
            setPointer(*operation, DV::ATTR_NAME_SCSI_REQUEST, &raw.request);
            setPointer(*operation, DV::ATTR_NAME_SCSI_COMMAND, static_cast<ScsiCommand*>(&inquiry));
            EXPECT_TRUE(static_cast<bool>(bench.drive->perform(operation)));
        }
        auto const commands = bench.disk->Commands();
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[0].cdb[0], 0x4D);
        EXPECT_EQ(commands[1].cdb[0], 0x4D);
    }
    {
        SCOPED_TRACE("BMIC: the command, not the raw record; the raw record alone goes as filled");
        PassThroughBench bench;
        constexpr std::uint8_t RAW = 0x5E;
        constexpr std::uint8_t COMMAND = 0x27;  // sense deferred update status
        std::uint8_t data[64] = {};
        std::uint8_t sense[32] = {};
        Interface::SysMod::Command::BMICRequest record;
        record.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
        record.opcode = RAW;
        record.data = data;
        record.dataLength = sizeof data;
        record.sense = sense;
        record.senseLength = sizeof sense;
        SenseControllerCommand<SenseDeferredUpdateStatusTrait> command;
        bench.controller->SetReadData(COMMAND, {0x01});
        bench.controller->SetReadData(RAW, {0x00, 0x00, 'R', 'A', 'W'});
        unsigned const raws = bench.bmicCount(RAW);
        unsigned const commands = bench.bmicCount(COMMAND);
        OperationPtr const both(new Operations::WriteBMICCommand());
        setPointer(*both, DV::ATTR_NAME_BMIC_COMMAND, static_cast<BmicCommand*>(&command));
        setPointer(*both, DV::ATTR_NAME_BMIC_REQUEST, &record);
        EXPECT_TRUE(static_cast<bool>(bench.arrayController()->perform(both)));
        EXPECT_EQ(bench.bmicCount(COMMAND), commands + 1);
        EXPECT_EQ(bench.bmicCount(RAW), raws);
        OperationPtr const alone(new Operations::WriteBMICCommand());
        setPointer(*alone, DV::ATTR_NAME_BMIC_REQUEST, &record);
        EXPECT_TRUE(static_cast<bool>(bench.arrayController()->perform(alone)));
        EXPECT_EQ(bench.bmicCount(RAW), raws + 1);
        // The controller's answer lands in the caller's own buffer.
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(data) + 2, 3), "RAW");
    }
}

// A raw record is known by its own address before it is sent, as every
// command is: once the report's answers stand, a record whose last answer
// made the controller not ready is not sent again (it gets that answer), and
// one for another address is.
TEST(PassThroughOperations, ARawBmicRecordIsKnownByItsAddressBeforeItIsSent)
{
    PassThroughBench bench;
    DeviceReadiness::ResetDeviceReadiness();
    constexpr std::uint8_t RAW = 0x5E;
    bench.controller->SetReadData(RAW, {0x00, 0x00, 'R', 'A', 'W'});
    bench.controller->FailAnswer({RAW, 0, 0}, 0, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    std::uint8_t data[64] = {};
    std::uint8_t sense[32] = {};
    auto send = [&](std::uint32_t parameter) {
        Interface::SysMod::Command::BMICRequest record;
        record.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
        record.opcode = RAW;
        record.cdbParameter = parameter;
        record.data = data;
        record.dataLength = sizeof data;
        record.sense = sense;
        record.senseLength = sizeof sense;
        OperationPtr const operation(new Operations::WriteBMICCommand());
        setPointer(*operation, DV::ATTR_NAME_BMIC_REQUEST, &record);
        return bench.arrayController()->perform(operation);
    };
    EXPECT_FALSE(static_cast<bool>(send(0)));  // not ready through the window
    unsigned const sent = bench.bmicCount(RAW);
    DeviceReadiness::LastAnswersStand();
    EXPECT_FALSE(static_cast<bool>(send(0)));
    EXPECT_EQ(bench.bmicCount(RAW), sent);
    EXPECT_TRUE(static_cast<bool>(send(1)));
    EXPECT_EQ(bench.bmicCount(RAW), sent + 1);
    DeviceReadiness::ResetDeviceReadiness();
}

TEST(PassThroughOperations, RawAtaRequests)
{
    auto smartReturnStatus = [] {
        Interface::SysMod::Command::ATARequest request;
        request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_NONE;
        request.timeout = 77;
        request.currentRegisters[0] = 0xDA;  // SMART RETURN STATUS
        request.currentRegisters[3] = 0x4F;
        request.currentRegisters[4] = 0xC2;
        request.currentRegisters[6] = 0xB0;
        return request;
    };
    {
        SCOPED_TRACE("answered: the registers published and the record back whole, with the caller's timeout");
        PassThroughBench bench;
        bench.disk->SetAtaAnswer(0xB0, Sim::AtaRegisters{0, 0, 1, 0, 0x4F, 0, 0xC2, 0, 0, 0, 0x50});
        Interface::SysMod::Command::ATARequest request = smartReturnStatus();
        OperationPtr const operation(new Operations::SendATACommand());
        setPointer(*operation, DV::ATTR_NAME_ATA_REQUEST, &request);
        Core::OperationReturn const result = bench.drive->perform(operation);
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_ATA_RESULT_REGISTERS), "00 00 01 00 4F 00 C2 00 00 00 50");
        EXPECT_EQ(request.resultRegisters[10], 0x50);
        EXPECT_EQ(request.timeout, 77u);
    }
    {
        SCOPED_TRACE("aborted: FAILURE, the registers still published, the caller's record as it was");
        PassThroughBench bench;
        Interface::SysMod::Command::ATARequest request = smartReturnStatus();
        std::fill(std::begin(request.resultRegisters), std::end(request.resultRegisters), std::uint8_t{0xAA});
        Interface::SysMod::Command::ATARequest const before = request;
        OperationPtr const operation(new Operations::SendATACommand());
        setPointer(*operation, DV::ATTR_NAME_ATA_REQUEST, &request);
        Core::OperationReturn const result = bench.drive->perform(operation);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_ATA_RESULT_REGISTERS), "04 00 00 00 00 00 00 00 00 00 51");
        EXPECT_EQ(std::vector<std::uint8_t>(std::begin(request.resultRegisters), std::end(request.resultRegisters)),
                  std::vector<std::uint8_t>(std::begin(before.resultRegisters), std::end(before.resultRegisters)));
        EXPECT_EQ(request.timeout, 77u);
        EXPECT_EQ(request.lowLevelStatus, before.lowLevelStatus);
    }
}

TEST(PassThroughOperations, SmpRequestsAndCommands)
{
    PassThroughBench bench;
    Sim::Expander described;
    described.phys.resize(6);
    bench.controller->AddExpander(EXPANDER_ADDRESS, described);
    DevicePtr const expander = bench.addExpander();
    {
        SCOPED_TRACE("a raw request: the answer's four fields copied back, not the low-level status");
        RawSmp raw;
        raw.record.lowLevelStatus = 0x99;
        OperationPtr const operation(new Operations::SendSMPCommand());
        setPointer(*operation, DV::ATTR_NAME_SMP_REQUEST, &raw.record);
        Core::OperationReturn const result = expander->perform(operation);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_SUCCESS);
        EXPECT_EQ(raw.record.frameType, 0x41);
        EXPECT_EQ(raw.record.function, 0x10);
        EXPECT_EQ(raw.record.functionResult, 0);
        EXPECT_EQ(raw.record.responseLength, 0x1A);
        EXPECT_EQ(raw.record.lowLevelStatus, 0x99u);
        EXPECT_EQ(raw.response[5], 4);  // the phy (frame byte 9), in the caller's buffer
    }
    {
        SCOPED_TRACE("a command object");
        RawSmp raw;
        SMPCommand command;
        command.Request() = raw.record;
        OperationPtr const operation(new Operations::SendSMPCommand());
        setPointer(*operation, DV::ATTR_NAME_SMP_COMMAND, &command);
        EXPECT_EQ(expander->perform(operation).getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_SUCCESS);
        EXPECT_EQ(command.Request().frameType, 0x41);
    }
    {
        SCOPED_TRACE("a failed exchange: FAILURE alone, the four fields copied back all the same");
        DevicePtr const failing =
            bench.place(DevicePtr(new AnswerThenFailExpander(bench.expanderInfo("CISS:0000000000004200"))));
        RawSmp raw;
        OperationPtr const operation(new Operations::SendSMPCommand());
        setPointer(*operation, DV::ATTR_NAME_SMP_REQUEST, &raw.record);
        Core::OperationReturn const result = failing->perform(operation);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
        EXPECT_FALSE(result.hasAttribute(OR::ATTR_NAME_LOW_LEVEL_STATUS));
        EXPECT_EQ(raw.record.frameType, 0x41);
        EXPECT_EQ(raw.record.function, 0x10);
        EXPECT_EQ(raw.record.functionResult, 0x10);
        EXPECT_EQ(raw.record.responseLength, 0x0C);
        EXPECT_EQ(raw.record.lowLevelStatus, 0u);
    }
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
    Operations::SendSMPCommand smp;
    DevicePtr const expander = bench.addExpander();
    DevicePtr const withoutSmp = bench.addExpander("CISS:0000000000004200", "0");
    EXPECT_EQ(refusal(writeScsi, bench.drive), "");
    EXPECT_EQ(refusal(ata, bench.drive), "");
    EXPECT_EQ(refusal(smp, expander), "");
    std::string const notApplicable =
        Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    EXPECT_EQ(refusal(smp, withoutSmp), notApplicable);
    bench.drive->Receive(Core::Attribute(PD::ATTR_NAME_STATUS, Core::AttributeValue("ATTR_VALUE_STATUS_FAILED")));
    EXPECT_EQ(refusal(writeScsi, bench.drive), "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_PHYSICAL_DRIVE");
    bench.drive->Receive(Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue("ATTR_VALUE_PROTOCOL_SAS")));
    EXPECT_EQ(refusal(ata, bench.drive), notApplicable);
    bench.controllerHas(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(refusal(writeBmic, bench.arrayController()), "");
    EXPECT_EQ(refusal(readScsi, bench.arrayController()), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    EXPECT_EQ(refusal(readScsi, bench.drive), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    bench.drive->Receive(Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue(PD::ATTR_VALUE_PROTOCOL_SATA)));
    EXPECT_EQ(refusal(ata, bench.drive), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    // The controller's refusal gives way to the SMP filter's own reason.
    EXPECT_EQ(refusal(smp, expander), notApplicable);
}

} // namespace

}  // namespace PassThroughOperationsTest
