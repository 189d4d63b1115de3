// Every controller command form of the product, found in the program's own
// type information, is known by the key it sends before it is sent. A
// program of its own: it links each object of every layer of dravix,
// whether anything names it or not, and of test code only these cases and
// the simulator, so that the forms it holds are the product's, every one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "command/ControllerFixture.h"
#include "command/cache/CommandCache.h"
#include "command/controller/ControllerCacheCommands.h"
#include "command/controller/ControllerInterfaceInfo.h"
#include "command/controller/GetManufacturingData.h"
#include "command/controller/GetSenseFeaturePages.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/NoTransferControllerCommand.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/controller/PhysicalDriveSubCommands.h"
#include "command/controller/PowerCommands.h"
#include "command/controller/SamplePMSData.h"
#include "command/controller/SenseDebugLogInfo.h"
#include "command/controller/SenseSensorInfoTemps.h"
#include "command/controller/SetControllerCommand.h"
#include "command/controller/SubCommandClasses.h"
#include "command/firmware/OnlineFirmwareActivation.h"
#include "common/ClassesInProgram.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/Device.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "sysmod/transport/CommandRequests.h"

namespace CommandFormsTest {

namespace {

using BMICRequest = Interface::SysMod::Command::BMICRequest;

// A controller request's key as text, for the messages.
std::string keyText(std::uint64_t key)
{
    char text[64];
    std::snprintf(text, sizeof text, "opcode %02Xh, parameter %08Xh, drive index %04Xh",
                  static_cast<unsigned>(key & 0xFF), static_cast<unsigned>((key >> 8) & 0xFFFFFFFF),
                  static_cast<unsigned>(key >> 40));
    return text;
}

// A controller that is also a device of the tree, so that an operation can
// visit it, and that keeps the class of every command handed to it and the
// key the command then gives of itself.
class Controller : public Core::Device, public CommandTest::ControllerDevice {
public:
    struct Handed {
        std::type_info const* form;
        std::uint64_t key;
    };

    bool sendBMICCommand(BmicCommand& command) const override
    {
        handed.push_back({&typeid(command), MAKE_BMIC_KEY(command.KeyOfRequest())});
        return ControllerDevice::sendBMICCommand(command);
    }

    mutable std::vector<Handed> handed;

private:
    std::string toStringImpl() const override { return "controller"; }
    Common::shared_ptr<Core::Device> cloneImpl() const override { return {}; }
    Core::OperationReturn performImpl(Core::VisitorDevice&) override { return Core::OperationReturn(); }
};

// A command known by its key before it is sent (a device's standing answer
// is looked up by it) is known by the same key as the request it sends:
// otherwise a read takes another read's standing answer and is never sent.
// Every form the program holds (every class that is BmicCommand or derives
// from it, by its name without template arguments) has a case: one that
// cannot be built, an abstract base, is named by the forms that derive
// from it; one that only an operation builds is sent through it. Each case
// checks that what it sent is of the form it names.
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
    // The forms that only an operation builds: each sends a caller's record
    // and gives the key it was known by before the send.
    struct OperationCase {
        char const* form;
        char const* what;
        std::function<std::uint64_t(Controller&)> send;
    };
    OperationCase const operationCases[] = {
        {"Operations::(anonymous namespace)::PrivateBMICCommand", "a caller's raw record through the write operation",
         [](Controller& controller) {
             static std::uint8_t data[64] = {};
             static std::uint8_t sense[32] = {};
             BMICRequest record{};
             record.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
             record.opcode = 0x11;
             record.cdbParameter = 0x01020304;
             record.driveIndex = 0x0506;
             record.data = data;
             record.dataLength = sizeof data;
             record.sense = sense;
             record.senseLength = sizeof sense;
             Operations::WriteBMICCommand operation;
             operation.SetArgument(Core::DeviceOperation::ArgumentEntry(
                 Core::DeviceOperation::ACTION_VALUE,
                 Core::DeviceOperation::Argument(Interface::StorageMod::Device::ATTR_NAME_BMIC_REQUEST,
                                                 Core::AttributeValue(&record))));
             std::uint64_t const before = MAKE_BMIC_KEY(record);
             operation.visit(controller);
             return before;
         }},
    };

    std::string problem;
    std::set<std::string> forms;
    for (std::type_info const* type : TestSupport::ClassesDerivedFrom(typeid(BmicCommand), problem)) {
        forms.insert(TestSupport::ClassNameWithoutArguments(*type));
    }
    ASSERT_TRUE(problem.empty()) << problem;
    std::set<std::string> covered;
    for (Case const& c : cases) {
        covered.insert(c.form);
    }
    for (OperationCase const& c : operationCases) {
        covered.insert(c.form);
    }
    for (std::string const& form : forms) {
        EXPECT_EQ(covered.count(form), 1u) << form << " is a command form with no case here";
    }
    for (std::string const& form : covered) {
        EXPECT_EQ(forms.count(form), 1u) << form << " is no command form of the program";
    }

    // Every send of the case was of its form, which gave the key of itself
    // then, and carried that key.
    auto checkSends = [](Controller const& controller, std::string const& form, std::uint64_t key) {
        ASSERT_FALSE(controller.sent.empty());
        ASSERT_EQ(controller.handed.size(), controller.sent.size());
        for (std::size_t i = 0; i < controller.sent.size(); ++i) {
            EXPECT_EQ(TestSupport::ClassNameWithoutArguments(*controller.handed[i].form), form);
            EXPECT_EQ(keyText(controller.handed[i].key), keyText(key));
            BMICRequest address{};
            address.opcode = controller.sent[i].opcode;
            address.cdbParameter = controller.sent[i].cdbParameter;
            address.driveIndex = controller.sent[i].driveIndex;
            EXPECT_EQ(keyText(MAKE_BMIC_KEY(address)), keyText(key));
        }
    };
    for (Case const& c : cases) {
        if (!c.make) {
            continue;
        }
        SCOPED_TRACE(std::string(c.form) + ": " + c.what);
        Controller controller;
        std::unique_ptr<BmicCommand> const command = c.make();
        std::uint64_t const before = MAKE_BMIC_KEY(command->KeyOfRequest());
        (*command)(controller);
        checkSends(controller, c.form, before);
        EXPECT_EQ(keyText(MAKE_BMIC_KEY(command->KeyOfRequest())), keyText(before));
    }
    for (OperationCase const& c : operationCases) {
        SCOPED_TRACE(std::string(c.form) + ": " + c.what);
        Controller controller;
        std::uint64_t const before = c.send(controller);
        checkSends(controller, c.form, before);
    }
}

}  // namespace

}  // namespace CommandFormsTest
