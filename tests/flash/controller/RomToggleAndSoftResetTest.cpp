// The controller's ROM image toggle (FCh) and soft reset (40h): their
// filters, the commands as sent (no data) and their results.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash/FlashTestSupport.h"

namespace RomToggleAndSoftResetTest {

namespace {

using namespace FlashTest;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;

constexpr char const* TOGGLE = FAC::OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE;
constexpr char const* RESET = FAC::OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER;

class RomToggleAndSoftReset : public FlashFixture {};

// Per controller state: the toggle's refusal and the reset's, "" where the
// operation is offered; "(none)" marks a refusal without a comment.
TEST_F(RomToggleAndSoftReset, FiltersFollowStatusActivationAndRecoveryRom)
{
    struct Case {
        char const* name;
        std::vector<std::pair<char const*, char const*>> attributes;
        char const* toggle;
        char const* toggleComment;
        char const* reset;
    };
    Case const cases[] = {
        {"healthy, no recovery ROM attribute", {}, "", "", ""},
        {"recovery ROM supported",
         {{AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED, AC::ATTR_VALUE_RECOVERY_ROM_SUPPORTED_TRUE}}, "", "", ""},
        {"recovery ROM not supported",
         {{AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED, AC::ATTR_VALUE_RECOVERY_ROM_SUPPORTED_FALSE}},
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED, "(none)", ""},
        {"status not OK",
         {{AC::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK", "Controller attr ATTR_NAME_STATUS is not OK", ""},
        {"activation pending",
         {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}},
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE", nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        {"activation resetting",
         {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_RESETTING}},
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE", nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        {"activation only delaying",
         {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING}}, "", "", ""},
    };
    for (Case const& c : cases) {
        set(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
        controller->Clear(AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED);
        controller->Clear(AC::ATTR_NAME_OFA_STATUS);
        for (auto const& [name, value] : c.attributes) {
            set(name, value);
        }
        EXPECT_EQ(refusal(TOGGLE), c.toggle) << c.name;
        if (c.toggleComment != nullptr && *c.toggle != '\0') {
            EXPECT_EQ(refusal(TOGGLE, "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.toggleComment) << c.name;
        }
        EXPECT_EQ(refusal(RESET), c.reset) << c.name;
    }
    EXPECT_TRUE(bmic->BmicCommands().empty());
}

// Each sends one command without data (CDB bytes 1, 2-5, 7-8 and 9 zero)
// and reports its failure, the flash error included.
TEST_F(RomToggleAndSoftReset, OneCommandWithoutDataAndItsOutcome)
{
    struct Case {
        char const* operation;
        std::uint8_t opcode;
    };
    for (Case const& c : {Case{TOGGLE, 0xFC}, Case{RESET, 0x40}}) {
        SCOPED_TRACE(c.operation);
        std::size_t const before = bmic->Commands().size();
        EXPECT_EQ(perform(attach(c.operation)).getValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
        std::vector<Sim::ScsiCommand> const sent = bmic->Commands();
        ASSERT_EQ(sent.size(), before + 1);
        Sim::ScsiCommand const& command = sent.back();
        EXPECT_EQ(command.cdb, (Bytes{0x27, 0, 0, 0, 0, 0, c.opcode, 0, 0, 0}));
        EXPECT_EQ(command.direction, Sim::DataDirection::None);
        EXPECT_EQ(command.transferLength, 0u);
        EXPECT_TRUE(command.dataOut.empty());

        bmic->FailAnswer({c.opcode, 0, 0}, 1, Sim::FlashController::FlashError(0x03));
        Core::OperationReturn const failed = perform(attach(c.operation));
        EXPECT_EQ(failed.getValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
        EXPECT_EQ(failed.getValueFor("ATTR_NAME_SCSI_ASCQ"), "3");
    }
}

} // namespace

}  // namespace RomToggleAndSoftResetTest
