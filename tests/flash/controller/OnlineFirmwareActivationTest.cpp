// The online firmware activation commands of the controller firmware
// operation: which commands the controller's activation state allows and
// offers, the validate, initiate, abort and soft-reset requests as sent,
// and how the controller's answers are judged.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/operations/Capability.h"
#include "common/text/Concat.h"
#include "flash/FlashTestSupport.h"
#include "flash/controller/WriteFlashArrayControllerFirmware.h"

namespace OnlineFirmwareActivationTest {

namespace {

using namespace FlashTest;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;

constexpr char FAILED[] = "ATTR_VALUE_STATUS_FAILED";

std::string status(Core::OperationReturn const& result)
{
    return result.getValueFor("ATTR_NAME_STATUS");
}

// A reason list as its elements' texts, one blank apart.
std::string reasons(Core::OperationReturn const& result, char const* name)
{
    std::string text;
    for (Core::AttributeValue const& element :
         result.getPublicValueFor(name).getAs<Common::list<Core::AttributeValue>>()) {
        Common::Append(text, {(text.empty() ? "" : " "), element.value.toString()});
    }
    return text;
}

// A response record: code, then failure bytes 1 and 2.
Bytes response(std::uint8_t code, std::uint8_t byte1 = 0, std::uint8_t byte2 = 0)
{
    Bytes record(16, 0);
    record[0] = code;
    record[1] = byte1;
    record[2] = byte2;
    return record;
}

class OnlineFirmwareActivation : public FlashFixture {
protected:
    Core::OperationReturn command(char const* text, Arguments arguments = {})
    {
        arguments.emplace_back(FAC::ATTR_NAME_CMD, Core::AttributeValue(text));
        return flash(arguments);
    }

    // The D4h commands received: sub-command, direction and bytes sent.
    struct Activation {
        std::uint32_t subCommand;
        Sim::DataDirection direction;
        Bytes sent;
    };
    std::vector<Activation> activations() const
    {
        std::vector<Activation> found;
        for (Sim::ScsiCommand const& command : bmic->Commands()) {
            if (command.cdb.size() == 10 && command.cdb[6] == 0xD4) {
                found.push_back({command.cdb[5], command.direction, command.dataOut});
            }
        }
        return found;
    }

    // The argument classes of the root, then the command class's values.
    std::pair<std::vector<std::string>, std::vector<std::string>> capability()
    {
        Operations::WriteFlashArrayControllerFirmware operation;
        auto const capabilities = operation.getCapabilityPtr(controller);
        std::vector<std::string> classes;
        std::vector<std::string> commands;
        for (auto it = capabilities->beginChild(); it != capabilities->endChild(); ++it) {
            std::string const name = (*it)->getValueFor("ATTR_NAME_ATTRIBUTE_NAME");
            classes.push_back(name);
            if (name == FAC::ATTR_NAME_CMD) {
                for (auto value = (*it)->beginChild(); value != (*it)->endChild(); ++value) {
                    commands.push_back((*value)->getValueFor(FAC::ATTR_NAME_CMD));
                }
            }
        }
        return {classes, commands};
    }
};

// Per activation state: the commands refused before anything is sent, and
// what the capability offers.
TEST_F(OnlineFirmwareActivation, ActivationStateDecidesWhichCommandsRunAndAreOffered)
{
    enableActivation();
    std::string const address = FAC::ATTR_NAME_BUFFER_ADDRESS;
    std::string const file = FAC::ATTR_NAME_FIRMWARE_FILE_NAME;
    std::string const cmd = FAC::ATTR_NAME_CMD;
    std::string const flashNow = FAC::ATTR_VALUE_CMD_SIMPLE_FLASH;
    std::string const validate = FAC::ATTR_VALUE_CMD_OFA_VALIDATE;
    std::string const initiate = FAC::ATTR_VALUE_CMD_OFA_INITIATE;
    std::string const abort = FAC::ATTR_VALUE_CMD_OFA_ABORT;
    std::string const reset = FAC::ATTR_VALUE_CMD_OFA_SOFT_RESET;
    struct Case {
        char const* state; // null: no status attribute
        std::vector<std::string> refused;
        std::vector<std::string> classes;
        std::vector<std::string> offered;
    };
    Case const cases[] = {
        {nullptr, {}, {address, file, cmd}, {validate, flashNow, initiate, reset}},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING, {}, {address, file, cmd}, {validate, flashNow, initiate, reset}},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING, {"", flashNow, initiate, reset}, {address, file, cmd}, {abort, validate}},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, {"", flashNow, validate, initiate, reset}, {cmd}, {abort}},
        {AC::ATTR_VALUE_OFA_STATUS_FLUSHING, {"", flashNow, validate, initiate, reset}, {cmd}, {}},
    };
    Bytes const image = Pattern(10);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state != nullptr ? c.state : "no activation status");
        if (c.state != nullptr) {
            set(AC::ATTR_NAME_OFA_STATUS, c.state);
        } else {
            controller->Clear(AC::ATTR_NAME_OFA_STATUS);
        }
        auto const [classes, offered] = capability();
        EXPECT_EQ(classes, c.classes);
        EXPECT_EQ(offered, c.offered);
        for (std::string const& text : {std::string(), flashNow, validate, initiate, abort, reset}) {
            bool const refused = std::find(c.refused.begin(), c.refused.end(), text) != c.refused.end();
            std::size_t const before = bmic->BmicCommands().size();
            Core::OperationReturn const result = command(text.c_str(), ImageArguments(image));
            EXPECT_EQ(status(result) == FAILED, refused) << "'" << text << "' gave " << status(result);
            if (refused) {
                EXPECT_EQ(result.getValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
                          FAC::ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING);
                EXPECT_EQ(bmic->BmicCommands().size(), before) << text;
            }
        }
    }

    // Without activation support the simple flash is the only command
    // offered; the TOFU class is offered on the controllers that have it.
    controller->Clear(AC::ATTR_NAME_OFA_STATUS);
    set(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED, AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_FALSE);
    set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO);
    set(AC::ATTR_NAME_IS_TOFU_SUPPORTED, AC::ATTR_VALUE_IS_TOFU_SUPPORTED_TRUE);
    auto const [classes, offered] = capability();
    EXPECT_EQ(classes, (std::vector<std::string>{address, file, FAC::ATTR_NAME_TOFU, cmd}));
    EXPECT_EQ(offered, (std::vector<std::string>{flashNow}));
}

// Validate asks (a read, 16 bytes); an objection stays a success carrying
// the reasons of its bits in bit order.
TEST_F(OnlineFirmwareActivation, ValidateAnswersAreListedInBitOrder)
{
    enableActivation();
    struct Case {
        Bytes answer;
        bool listed;
        char const* reasons;
    };
    Case const cases[] = {
        {response(1, 0x05, 0x20), true,
         "ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_ENABLED ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_LOGICAL_CONFIG "
         "ATTR_VALUE_VALIDATE_FAILURE_REASON_INVALID_HEADER"},
        {response(1, 0x80, 0xC1), true,
         "ATTR_VALUE_VALIDATE_FAILURE_REASON_COMPONENT_REQUIRES_REBOOT ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_INCOMPATIBLE"},
        {response(1), true, ""},
        {response(0, 0xFF, 0xFF), false, ""},
    };
    for (Case const& c : cases) {
        flashSide.SetActivationAnswer(1, c.answer);
        Core::OperationReturn const result = command(FAC::ATTR_VALUE_CMD_OFA_VALIDATE);
        EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_SUCCESS") << c.reasons;
        EXPECT_EQ(result.hasAttribute(Reason::ATTR_NAME_VALIDATE_FAILURE_REASON), c.listed) << c.reasons;
        EXPECT_EQ(reasons(result, Reason::ATTR_NAME_VALIDATE_FAILURE_REASON), c.reasons);
    }
    Activation const sent = activations().back();
    EXPECT_EQ(sent.subCommand, 1u);
    EXPECT_EQ(sent.direction, Sim::DataDirection::FromDevice);
}

// Initiate sends the delay both ways; the controller's objection fails it.
TEST_F(OnlineFirmwareActivation, InitiateSendsTheCappedDelayAndFailsOnObjection)
{
    enableActivation();
    struct Case {
        char const* delay; // null: absent
        std::uint16_t minutes;
    };
    Case const cases[] = {{"90", 90}, {"100000", 65535}, {"65535", 65535}, {nullptr, 0}, {"0", 0}};
    for (Case const& c : cases) {
        Arguments arguments;
        if (c.delay != nullptr) {
            arguments.emplace_back(FAC::ATTR_NAME_OFA_INITIATE_DELAY, Core::AttributeValue(c.delay));
        }
        EXPECT_EQ(status(command(FAC::ATTR_VALUE_CMD_OFA_INITIATE, arguments)), "ATTR_VALUE_STATUS_SUCCESS");
        Activation const sent = activations().back();
        EXPECT_EQ(sent.subCommand, 2u);
        EXPECT_EQ(sent.direction, Sim::DataDirection::Both);
        Bytes expected(16, 0);
        expected[0] = static_cast<std::uint8_t>(c.minutes);
        expected[1] = static_cast<std::uint8_t>(c.minutes >> 8);
        EXPECT_EQ(sent.sent, expected) << (c.delay != nullptr ? c.delay : "absent");
    }

    std::size_t const before = activations().size();
    Core::OperationReturn result = command(FAC::ATTR_VALUE_CMD_OFA_INITIATE,
                                           {{FAC::ATTR_NAME_OFA_INITIATE_DELAY, Core::AttributeValue("ninety")}});
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_ARGUMENT_NAME"), FAC::ATTR_NAME_OFA_INITIATE_DELAY);
    EXPECT_EQ(activations().size(), before);

    flashSide.SetActivationAnswer(2, response(1, 0x10));
    result = command(FAC::ATTR_VALUE_CMD_OFA_INITIATE);
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(reasons(result, Reason::ATTR_NAME_VALIDATE_FAILURE_REASON),
              Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_PROHIBITED_CONTROLLER_STATE);
}

// Without activation support, or with it switched off, validate, initiate
// and soft reset send nothing; validate only asks, the others fail.
TEST_F(OnlineFirmwareActivation, UnsupportedOrDisabledActivationSendsNothing)
{
    struct Case {
        char const* supported;
        char const* enabled;
        char const* reason;
    };
    Case const cases[] = {
        {nullptr, nullptr, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_SUPPORTED},
        {AC::ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_FALSE, AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE,
         Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_SUPPORTED},
        {AC::ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE, nullptr, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_DRIVER_NOT_LOADED},
        {AC::ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE, AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_FALSE,
         Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_DRIVER_NOT_LOADED},
    };
    set(AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_OFA_SOFT_RESET_SUPPORTED_TRUE);
    for (Case const& c : cases) {
        controller->Clear(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED);
        controller->Clear(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED);
        if (c.supported != nullptr) {
            set(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED, c.supported);
        }
        if (c.enabled != nullptr) {
            set(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED, c.enabled);
        }
        for (char const* text :
             {FAC::ATTR_VALUE_CMD_OFA_VALIDATE, FAC::ATTR_VALUE_CMD_OFA_INITIATE, FAC::ATTR_VALUE_CMD_OFA_SOFT_RESET}) {
            Core::OperationReturn const result = command(text);
            bool const onlyAsks = std::string(text) == FAC::ATTR_VALUE_CMD_OFA_VALIDATE;
            EXPECT_EQ(status(result), onlyAsks ? "ATTR_VALUE_STATUS_SUCCESS" : "ATTR_VALUE_STATUS_FAILURE") << text;
            EXPECT_EQ(reasons(result, Reason::ATTR_NAME_VALIDATE_FAILURE_REASON), c.reason) << text;
        }
    }
    EXPECT_TRUE(bmic->BmicCommands().empty());
}

// Soft reset: refused unsent where unsupported; sent both ways as zeros,
// failing on the controller's objection.
TEST_F(OnlineFirmwareActivation, SoftResetNeedsSupportAndFailsOnObjection)
{
    enableActivation(false);
    Core::OperationReturn result = command(FAC::ATTR_VALUE_CMD_OFA_SOFT_RESET);
    EXPECT_EQ(status(result), FAILED);
    EXPECT_EQ(result.getValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
    EXPECT_TRUE(bmic->BmicCommands().empty());

    enableActivation(true);
    EXPECT_EQ(status(command(FAC::ATTR_VALUE_CMD_OFA_SOFT_RESET)), "ATTR_VALUE_STATUS_SUCCESS");
    Activation const sent = activations().back();
    EXPECT_EQ(sent.subCommand, 5u);
    EXPECT_EQ(sent.direction, Sim::DataDirection::Both);
    EXPECT_EQ(sent.sent, Bytes(16, 0));

    flashSide.SetActivationAnswer(5, response(2, 0, 0x04));
    result = command(FAC::ATTR_VALUE_CMD_OFA_SOFT_RESET);
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(reasons(result, Reason::ATTR_NAME_VALIDATE_FAILURE_REASON),
              Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_RUNNING);
}

// Abort needs no support check; it asks for the controller's answer and
// fails with the abort reason the answer gives.
TEST_F(OnlineFirmwareActivation, AbortIsJudgedByTheControllersAnswer)
{
    struct Case {
        Bytes answer;
        char const* status;
        char const* reason; // null: none published
    };
    Case const cases[] = {
        {response(0), "ATTR_VALUE_STATUS_SUCCESS", nullptr},
        {response(1, 1), "ATTR_VALUE_STATUS_FAILURE", Reason::ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_ENABLED},
        {response(1, 2), "ATTR_VALUE_STATUS_FAILURE", Reason::ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_RUNNING},
        {response(1, 3), "ATTR_VALUE_STATUS_FAILURE", Reason::ATTR_VALUE_ABORT_FAILURE_REASON_CANNOT_ABORT},
        {response(1, 9), "ATTR_VALUE_STATUS_FAILURE", nullptr},
    };
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    for (Case const& c : cases) {
        flashSide.SetActivationAnswer(4, c.answer);
        Core::OperationReturn const result = command(FAC::ATTR_VALUE_CMD_OFA_ABORT);
        EXPECT_EQ(status(result), c.status);
        EXPECT_EQ(result.hasAttribute(Reason::ATTR_NAME_ABORT_FAILURE_REASON), c.reason != nullptr);
        if (c.reason != nullptr) {
            EXPECT_EQ(result.getValueFor(Reason::ATTR_NAME_ABORT_FAILURE_REASON), c.reason);
        }
        Activation const sent = activations().back();
        EXPECT_EQ(sent.subCommand, 4u);
        EXPECT_EQ(sent.direction, Sim::DataDirection::Both);
        EXPECT_EQ(sent.sent, Bytes(16, 0));
    }

    bmic->FailAnswer({0xD4, 4, 0}, 1, Sim::FlashController::FlashError());
    EXPECT_EQ(status(command(FAC::ATTR_VALUE_CMD_OFA_ABORT)), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
}

} // namespace

}  // namespace OnlineFirmwareActivationTest
