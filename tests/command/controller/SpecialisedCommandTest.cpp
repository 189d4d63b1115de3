#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "command/ControllerFixture.h"
#include "command/controller/FormsInSources.h"
#include "command/cache/CommandCache.h"
#include "command/controller/ControllerCacheCommands.h"
#include "command/controller/ControllerInterfaceInfo.h"
#include "command/controller/GetManufacturingData.h"
#include "command/controller/GetSenseFeaturePages.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/NoTransferControllerCommand.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/controller/PowerCommands.h"
#include "command/controller/SamplePMSData.h"
#include "command/controller/SetControllerCommand.h"
#include "command/firmware/OnlineFirmwareActivation.h"
#include "command/controller/PhysicalDriveSubCommands.h"
#include "command/controller/SenseDebugLogInfo.h"
#include "command/controller/SenseSensorInfoTemps.h"
#include "command/controller/SubCommandClasses.h"
#include "sim/controllers/BmicController.h"

namespace SpecialisedCommandTest {

using CommandTest::ControllerDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::string hex(Bytes const& bytes)
{
    std::string text;
    char piece[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(piece, sizeof(piece), i == 0 ? "%02X" : " %02X", bytes[i]);
        text += piece;
    }
    return text;
}

// The controller answers each read of these opcodes with a few bytes.
void answerReads(ControllerDevice& device, std::initializer_list<std::uint8_t> opcodes)
{
    for (std::uint8_t opcode : opcodes) {
        device.controller().SetReadData(opcode, {opcode, 0x01});
    }
}

TEST(SpecialisedCommands, SubCommandsAndAddressesReachTheCDB)
{
    struct Case {
        char const* name;
        std::function<bool(BMICDevice&)> run;
        char const* cdb;
        Sim::DataDirection direction;
        std::uint32_t bufferLength;
    };
    using Sim::DataDirection;
    Case const cases[] = {
        {"MNP statistics of drive 300", [](BMICDevice& d) { return SenseMNPStatistics(300, 0, 2)(d); },
         "26 00 2C 00 02 00 A0 02 00 01", DataDirection::FromDevice, 512},
        {"extended drive data of drive 5", [](BMICDevice& d) { return GetExtendedDriveData(5, 1)(d); },
         "26 00 05 00 00 01 84 00 1A 00", DataDirection::FromDevice, 26},
        {"cache statistics of unit 2", [](BMICDevice& d) { return SenseControllerCacheConfigStatistics(2)(d); },
         "26 01 00 01 00 02 C1 02 00 00", DataDirection::FromDevice, 512},
        {"cache settings of unit 7", [](BMICDevice& d) { return SenseControllerCacheConfigSettings(7)(d); },
         "26 01 00 00 00 07 C1 02 00 00", DataDirection::FromDevice, 512},
        {"cache memory", [](BMICDevice& d) { return SenseControllerCacheRamInfo()(d); },
         "26 01 00 03 00 00 C1 02 00 00", DataDirection::FromDevice, 512},
        {"cache removal", [](BMICDevice& d) { return SetSSDCacheDestroy(3, 5)(d); }, "27 01 00 03 00 05 C0 02 00 00",
         DataDirection::ToDevice, 512},
        {"activation initiate",
         [](BMICDevice& d) { return SetOFAInitiate(Common::copy_ptr<_OFA_INITIATE_DATA>())(d); },
         "27 00 00 00 00 02 D4 00 10 00", DataDirection::Both, 16},
        {"activation abort", [](BMICDevice& d) { return SetOFAAbort(Common::copy_ptr<_OFA_ABORT_DATA>())(d); },
         "27 00 00 00 00 04 D4 00 10 00", DataDirection::ToDevice, 16},
        {"activation soft reset",
         [](BMICDevice& d) { return SetOFASoftReset(Common::copy_ptr<_OFA_RESPONSE_DATA>())(d); },
         "27 00 00 00 00 05 D4 00 10 00", DataDirection::Both, 16},
        {"manufacturing data", [](BMICDevice& d) { return GetManufacturingData(0xFF)(d); },
         "26 00 00 00 00 01 82 01 00 FF", DataDirection::FromDevice, 256},
        {"sensor temperatures", [](BMICDevice& d) { return SenseSensorInfoTemps(1)(d); },
         "26 00 00 00 00 00 78 05 EC 01", DataDirection::FromDevice, 1516},
        {"foreign key identifier",
         [](BMICDevice& d) {
             SenseManagedSEDForeignKeyIdentifier command(0x0105);
             command.SetDriveIndexHighByte(0x02);
             return command(d);
         },
         "26 05 00 00 00 03 E8 00 40 02", DataDirection::FromDevice, 64},
        {"backplane discovery selector 3",
         [](BMICDevice& d) {
             return SenseBPDiscoveryProtocolClass<SenseControllerCommand<SenseBPDiscoveryProtocolGetCurrentTrait>,
                                                  SenseBPDiscoveryProtocolGetCurrentTrait, 3>()(d);
         },
         "26 00 00 00 00 03 83 00 62 00", DataDirection::FromDevice, 98},
        {"activation validate",
         [](BMICDevice& d) {
             return SenseOFAClass<SenseControllerCommand<SenseOFAValidateTrait>, SenseOFAValidateTrait, 1>()(d);
         },
         "26 00 00 00 00 01 D4 00 10 00", DataDirection::FromDevice, 16},
        {"debug log piece",
         [](BMICDevice& d) {
             static std::vector<unsigned char> log(16384);
             return SenseDebugLogInfo(3, 1, 32768, log.data(), static_cast<std::uint32_t>(log.size()))(d);
         },
         "26 03 00 00 80 00 77 40 00 01", DataDirection::FromDevice, 16384},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerDevice device;
        answerReads(device, {0xA0, 0x84, 0xC1, 0x82, 0x78, 0xE8, 0x83, 0xD4, 0x77});
        EXPECT_TRUE(c.run(device));
        auto const calls = device.Calls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.cdb, hex(calls[0].cdb));
        EXPECT_EQ(c.direction, calls[0].direction);
        EXPECT_EQ(c.bufferLength, calls[0].bufferLength);
    }
}

TEST(SpecialisedCommands, WritesAndCallerBuffersLeaveTheSizeRecordAlone)
{
    ControllerDevice device;
    answerReads(device, {0x77});
    EXPECT_TRUE(SetOFAInitiate(Common::copy_ptr<_OFA_INITIATE_DATA>())(device));
    std::vector<unsigned char> length(4);
    EXPECT_TRUE(SenseDebugLogInfo(3, 0, 0, length.data(), 4)(device));
    EXPECT_TRUE(device.sizes.empty());

    // A caller that announces data without a buffer is refused unsent.
    SenseDebugLogInfo missing(3, 1, 0, nullptr, 16384);
    EXPECT_FALSE(missing(device));
    EXPECT_EQ(BmicCommand::REQUEST_REFUSED, missing.i32LowLevelStatus());
    EXPECT_EQ(2u, device.Calls().size());
}

TEST(SpecialisedCommands, ReadsOfOneOpcodeShareTheRecordAndKeepTheirSubCommand)
{
    ControllerDevice device;
    answerReads(device, {0x80});
    SenseI2CInfo i2c;
    SenseMCTPInfo mctp;
    SenseOOBMessageInterface oob;
    oob.SetCDBParameter(0x12345678);  // stored again at the send
    EXPECT_TRUE(i2c(device));
    EXPECT_TRUE(mctp(device));
    EXPECT_TRUE(oob(device));
    auto const calls = device.Calls(0x80);
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(0x10000u, calls[0].cdbParameter());
    EXPECT_EQ(0x20000u, calls[1].cdbParameter());
    EXPECT_EQ(0x60000u, calls[2].cdbParameter());
    for (auto const& call : calls)
        EXPECT_EQ(256u, call.bufferLength);
    EXPECT_EQ(256u, device.sizes[0x80]);
}

// A command known by its key before it is sent (a device's standing answer
// is looked up by it) is known by the same key as the request it sends:
// otherwise a read takes another read's standing answer and is never sent.
// Every form the command layer's sources define has a case (one that cannot
// be built, an abstract base, is named by the forms that derive from it), so
// a new form cannot be left out.
TEST(SpecialisedCommands, EveryFormIsKnownBeforeItsSendByTheKeyItSends)
{
    using Make = std::function<std::unique_ptr<BmicCommand>()>;
    static unsigned char log[512] = {};
    struct Case {
        char const* form;
        char const* what;
        Make make;  // none: an abstract base, built only as the forms below it
    };
    Case const cases[] = {
        {"BmicCommand", "a request filled by hand",
         [] {
             auto command = std::make_unique<BmicCommand>();
             command->Request().opcode = 0x11;
             command->Request().cdbParameter = 0x01020304;
             command->Request().driveIndex = 0x0506;
             return command;
         }},
        {"ControllerCommand", "abstract", {}},
        {"SenseControllerCommand", "a read with parameter and byte 9",
         [] { return std::make_unique<SenseControllerCommand<SenseBusParametersTrait>>(3, 0x01); }},
        {"SetControllerCommand", "a write with parameter and byte 9",
         [] {
             return std::make_unique<SetControllerCommand<WriteDeferredUpdateTrait>>(
                 SetControllerCommand<WriteDeferredUpdateTrait>::Buffer(), 0x7, 0x02);
         }},
        {"NoTransferControllerCommand", "without data",
         [] { return std::make_unique<NoTransferControllerCommand<PauseBackgroundActivityTrait>>(1); }},
        {"LogicalDriveCommand", "abstract", {}},
        {"SenseLogicalDriveCommand", "logical drive 300",
         [] { return std::make_unique<SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait>>(300); }},
        {"SetLogicalDriveCommand", "logical drive 2",
         [] {
             return std::make_unique<SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait>>(
                 2, SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait>::Buffer());
         }},
        {"NoTransferLogicalDriveCommand", "logical drive 4",
         [] { return std::make_unique<NoTransferLogicalDriveCommand<BypassVolumeStateTrait>>(4); }},
        {"SensePhysicalDriveCommand", "drive 300",
         [] { return std::make_unique<SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true>>(300); }},
        {"SetPhysicalDriveCommand", "drive 300",
         [] {
             return std::make_unique<SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait, false>>(
                 300, SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait, false>::Buffer());
         }},
        {"SubCommandClass", "sub-command 10, parameter set by the caller",
         [] {
             auto command = std::make_unique<SubCommandClass<SenseControllerCommand<SenseEncryptionKeyManagerStatusTrait>,
                                                             SenseEncryptionKeyManagerStatusTrait, 10>>();
             command->SetCDBParameter(0x12345678);
             return command;
         }},
        {"SenseI2CInfo", "", [] { return std::make_unique<SenseI2CInfo>(); }},
        {"SenseMCTPInfo", "", [] { return std::make_unique<SenseMCTPInfo>(); }},
        {"SenseOOBMessageInterface", "parameter set by the caller",
         [] {
             auto command = std::make_unique<SenseOOBMessageInterface>();
             command->SetCDBParameter(0x12345678);
             return command;
         }},
        {"SenseManagedSEDForeignKeyIdentifier", "key index 0102h, byte 9 set by the caller",
         [] {
             auto command = std::make_unique<SenseManagedSEDForeignKeyIdentifier>(0x0102);
             command->SetDriveIndexHighByte(0x02);
             return command;
         }},
        {"SetOFACommand", "abstract: the three below", {}},
        {"SetOFAInitiate", "parameter set by the caller",
         [] {
             auto command = std::make_unique<SetOFAInitiate>(Common::copy_ptr<_OFA_INITIATE_DATA>());
             command->SetCDBParameter(0x12345678);
             return command;
         }},
        {"SetOFAAbort", "", [] { return std::make_unique<SetOFAAbort>(Common::copy_ptr<_OFA_ABORT_DATA>()); }},
        {"SetOFASoftReset", "",
         [] { return std::make_unique<SetOFASoftReset>(Common::copy_ptr<_OFA_RESPONSE_DATA>()); }},
        {"GetSenseFeaturePages", "", [] { return std::make_unique<GetSenseFeaturePages>(); }},
        {"GetPowerMode", "", [] { return std::make_unique<GetPowerMode>(); }},
        {"GetDefaultPowerMode", "", [] { return std::make_unique<GetDefaultPowerMode>(); }},
        {"GetTotalBoardPower", "", [] { return std::make_unique<GetTotalBoardPower>(); }},
        {"GetManufacturingData", "byte 9 FFh", [] { return std::make_unique<GetManufacturingData>(0xFF); }},
        {"SenseControllerCacheConfigStatusBase", "abstract", {}},
        {"SenseControllerCacheConfigSettings", "unit 2",
         [] { return std::make_unique<SenseControllerCacheConfigSettings>(2); }},
        {"SenseControllerCacheConfigStatistics", "unit 3",
         [] { return std::make_unique<SenseControllerCacheConfigStatistics>(3); }},
        {"SenseControllerCacheRamInfo", "", [] { return std::make_unique<SenseControllerCacheRamInfo>(); }},
        {"SetSSDCacheConfigBase", "abstract", {}},
        {"SetSSDCacheDestroy", "page 3 of unit 5", [] { return std::make_unique<SetSSDCacheDestroy>(3, 5); }},
        {"SenseDebugLogInfo", "a piece of log 3 at 200h",
         [] { return std::make_unique<SenseDebugLogInfo>(3, 1, 0x200, log, 512); }},
        {"SamplePMSData", "reset counters", [] { return std::make_unique<SamplePMSData>(0xD00); }},
        {"SenseSensorInfoTemps", "byte 9 one", [] { return std::make_unique<SenseSensorInfoTemps>(); }},
        {"SenseSensorInfoTemps", "byte 9 two", [] { return std::make_unique<SenseSensorInfoTemps>(2); }},
        {"GetExtendedDriveData", "drive 5, selector 1", [] { return std::make_unique<GetExtendedDriveData>(5, 1); }},
        {"SenseMNPStatistics", "drive 300, selectors 1 and 2",
         [] { return std::make_unique<SenseMNPStatistics>(300, 1, 2); }},
    };
    std::size_t read = 0;
    std::set<std::string> const forms = CommandTest::FormsInSources(DRAVIX_COMMAND_SOURCES, read);
    ASSERT_GT(read, 0u) << "no source read from " << DRAVIX_COMMAND_SOURCES;
    std::set<std::string> covered;
    for (Case const& c : cases) {
        covered.insert(c.form);
    }
    for (std::string const& form : forms) {
        EXPECT_EQ(covered.count(form), 1u) << form << " is a command form with no case here";
    }
    for (std::string const& form : covered) {
        EXPECT_EQ(forms.count(form), 1u) << form << " is no command form the sources define";
    }
    for (Case const& c : cases) {
        if (!c.make) {
            continue;
        }
        SCOPED_TRACE(std::string(c.form) + ": " + c.what);
        ControllerDevice device;
        std::unique_ptr<BmicCommand> const command = c.make();
        std::uint64_t const before = MAKE_BMIC_KEY(command->KeyOfRequest());
        (*command)(device);
        ASSERT_FALSE(device.sent.empty());
        for (auto const& sent : device.sent) {
            Interface::SysMod::Command::BMICRequest address{};
            address.opcode = sent.opcode;
            address.cdbParameter = sent.cdbParameter;
            address.driveIndex = sent.driveIndex;
            EXPECT_EQ(MAKE_BMIC_KEY(address), before);
        }
        EXPECT_EQ(MAKE_BMIC_KEY(command->KeyOfRequest()), before);
    }
}

}  // namespace

}  // namespace SpecialisedCommandTest
