// Firmware into an NVMe drive the operating system exposes: the download in
// pieces of 1024 dwords, the commit with its action and slot, what the
// result says of the reset still needed, and the slots and actions the
// capability offers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash/DeviceFlashFixture.h"
#include "flash/drive/WriteFlashPhysicalDrive.h"
#include "sim/drivers/Bytes.h"

namespace NvmeDriveFlashTest {

namespace {

using namespace FlashTest;

// The tests ask for the presence of this attribute as well as its value, because a commit that
// calls for no reset message must leave it out altogether.
constexpr char const* RESET_REQUIRED = "ATTR_NAME_NVME_RESET_REQUIRED_TO_ACTIVATE_FW";

// Puts the commit action ahead of the other arguments and adds no image, so the result alone can
// drive the actions that download nothing. With a slot in `more` the list reads action, slot.
Arguments action(char const* text, Arguments more = {})
{
    more.insert(more.begin(), {FPD::ATTR_NAME_NVME_FIRMWARE_COMMIT_ACTION, Core::AttributeValue(text)});
    return more;
}

// The image's own arguments come first and the extra ones follow in the order given.
Arguments withImage(Bytes const& image, Arguments more)
{
    Arguments arguments = ImageArguments(image);
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Drives the fixture's NVMe drive through the operation and reads back what the simulated
// controller, nvmeTarget, received. Tests that replace nvmeTarget must also register it under the
// device node, or the flash and the checks would look at different controllers.
class NvmeDriveFlash : public DeviceFlashFixture {
protected:
    Core::OperationReturn flash(Arguments const& arguments) { return flashDrive(nvmeDrive, arguments); }

    // A null value removes the attribute, so a table row can stand for a drive that does not
    // report it, even after an earlier row has set it.
    void setOn(char const* name, char const* value)
    {
        if (value == nullptr) {
            nvmeDrive->Clear(name);
        } else {
            nvmeDrive->Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
    }

    // The commits received: command dword 10 in hex.
    std::vector<std::string> commits() const
    {
        std::vector<std::string> found;
        for (auto const& command : nvmeTarget->AdminCommands()) {
            // 10h is the NVMe Firmware Commit opcode; the download pieces among the admin commands
            // are passed over.
            if (command[0] == 0x10) {
                char text[16];
                // Command dword 10 begins at byte 10 * 4 = 40 and is little-endian. Slot 2 with
                // action 1 gives 2 | 1 << 3 = 0Ah, printed as "0A".
                std::snprintf(text, sizeof text, "%02X", unsigned(Sim::GetLE(command.data(), 40, 4)));
                found.push_back(text);
            }
        }
        return found;
    }

    // Returns the whole capability tree as text, so that a test can look for an offered value by a
    // plain search.
    std::string capabilities() { return driveFlash(nvmeDrive)->getCapabilityPtr(nvmeDrive)->getCapsTree(0); }
};

TEST_F(NvmeDriveFlash, DownloadsInPiecesThenCommits)
{
    // The capture has to exist before the flash, since the two log lines compared at the end are
    // written during it.
    Sim::LogCapture log(2);
    // 5000 bytes make one full piece of 4096 and a rest of 904, which shows that the last piece is
    // cut to what remains.
    Bytes const image = Pattern(5000, 2);
    Core::OperationReturn const result = flash(ImageArguments(image));
    EXPECT_EQ(Status(result), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(PiecesOf(nvmeTarget->Download()), (std::vector<std::string>{"00 0 4096", "00 4096 904"}));
    EXPECT_EQ(nvmeTarget->Download().Image(), image);
    // Dword counts less one and dword offsets.
    auto const& first = nvmeTarget->AdminCommands()[0];
    auto const& second = nvmeTarget->AdminCommands()[1];
    // Firmware Image Download counts dwords from zero: 4096 / 4 - 1 = 1023 for the first piece and
    // 904 / 4 - 1 = 225 for the second.
    EXPECT_EQ(Sim::GetLE(first.data(), 40, 4), 1023u);
    EXPECT_EQ(Sim::GetLE(second.data(), 40, 4), 225u);
    // Dword 11, at byte 44, holds the offset, also in dwords but not reduced by one: 4096 / 4 =
    // 1024.
    EXPECT_EQ(Sim::GetLE(second.data(), 44, 4), 1024u);
    // Without an action or slot argument both fields are zero, and that action reports no reset
    // attribute.
    EXPECT_EQ(commits(), std::vector<std::string>{"00"});
    EXPECT_FALSE(result.hasAttribute(RESET_REQUIRED));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"NVMe Download transfer size = 4096 B", "NVMe Commit action = 0, slot = 0"}));
}

// Runs the commit actions against a drive with a slot and an image given each time, checking which
// of them download, what the commit carries and which reset the result names.
TEST_F(NvmeDriveFlash, EachCommitAction)
{
    Bytes const image = Pattern(4096);
    struct Case {
        char const* action;
        char const* status;
        // Number of download pieces expected. It is 0 for the actions that only activate, although
        // an image is passed to them as well.
        std::size_t downloads;
        std::vector<std::string> commits;
        char const* resetRequired;  // nullptr: none
    };
    // The commit values follow from slot 2: action 0 gives 02, action 1 gives 0A, action 2 gives
    // 12 and action 3 gives 1A. The last three rows are refused with nothing downloaded or
    // committed.
    Case const cases[] = {
        {FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_NO_ACTIVATE, "ATTR_VALUE_STATUS_SUCCESS", 1, {"02"}, nullptr},
        {FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_ACTIVATE_ON_RESET, "ATTR_VALUE_STATUS_SUCCESS", 1, {"0A"},
         "ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_RESET"},
        {FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_ON_RESET, "ATTR_VALUE_STATUS_SUCCESS", 0, {"12"},
         "ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_RESET"},
        {FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_WITHOUT_RESET, "ATTR_VALUE_STATUS_SUCCESS", 0, {"1A"},
         "ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_NONE"},
        {FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", 0, {}, nullptr},
        {FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_ACTIVATE, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", 0, {}, nullptr},
        {"ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_UNKNOWN", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", 0, {}, nullptr},
    };
    // To slot 2: command dword 10 = slot | action << 3.
    for (Case const& c : cases) {
        // A new controller for each row starts with no commands and no pieces, so the counts below
        // belong to this row alone.
        nvmeTarget = std::make_shared<Sim::NvmeController>();
        sim.AddDeviceNode("/dev/nvme0", nvmeTarget);
        Core::OperationReturn const result =
            flash(withImage(image, action(c.action, {{FPD::ATTR_NAME_NVME_FIRMWARE_SLOT, Core::AttributeValue("2")}})));
        EXPECT_EQ(Status(result), c.status) << c.action;
        EXPECT_EQ(nvmeTarget->Download().Pieces().size(), c.downloads) << c.action;
        EXPECT_EQ(commits(), c.commits) << c.action;
        // Presence is compared first, so a row that expects no attribute fails if one appears with
        // whatever value.
        EXPECT_EQ(result.hasAttribute(RESET_REQUIRED), c.resetRequired != nullptr) << c.action;
        if (c.resetRequired != nullptr) {
            EXPECT_EQ(result.getValueFor(RESET_REQUIRED), c.resetRequired) << c.action;
        }
    }
}

// The drive's own report of support decides both whether the action is accepted and whether the
// capability lists it, so the two must change together.
TEST_F(NvmeDriveFlash, ActivationWithoutResetFollowsTheDrive)
{
    setOn(NVAPD::ATTR_NAME_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT,
          NVAPD::ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_FALSE);
    EXPECT_EQ(Status(flash(action(FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_WITHOUT_RESET))),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(capabilities().find("ACTIVATE_WITHOUT_RESET"), std::string::npos);
    setOn(NVAPD::ATTR_NAME_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT,
          NVAPD::ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_TRUE);
    EXPECT_NE(capabilities().find("ACTIVATE_WITHOUT_RESET"), std::string::npos);
    // Neither the refused flash nor building the capability twice sends an admin command.
    EXPECT_TRUE(nvmeTarget->AdminCommands().empty());
}

TEST_F(NvmeDriveFlash, AFailedCommitTellsTheResetStillNeeded)
{
    struct Case {
        int status;
        char const* resetRequired;
    };
    // The first three statuses name a reset the drive still needs. 0210h shares its low byte with
    // 0110h but has another status type, so the mapping must compare the type too.
    Case const cases[] = {
        {0x0110, "ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_NVM_SUBSYSTEM"},
        {0x0111, "ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_RESET"},
        {0x010B, "ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_CONVENTIONAL"},
        {0x0107, nullptr},
        {0x0210, nullptr},
    };
    for (Case const& c : cases) {
        // The chosen action downloads nothing, so the queued status meets the commit, the one
        // command of the run.
        nvmeTarget->QueueStatus(c.status);
        Core::OperationReturn const result = flash(action(FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_ON_RESET));
        EXPECT_EQ(Status(result), "ATTR_VALUE_STATUS_FAILURE") << c.status;
        // The status is reported in decimal: 0110h reads "272".
        EXPECT_EQ(result.getValueFor("ATTR_NAME_NVME_COMMAND_STATUS"), std::to_string(c.status));
        EXPECT_EQ(result.hasAttribute(RESET_REQUIRED), c.resetRequired != nullptr) << c.status;
        if (c.resetRequired != nullptr) {
            EXPECT_EQ(result.getValueFor(RESET_REQUIRED), c.resetRequired) << c.status;
        }
    }

    // A failed download piece: no further piece, no commit.
    nvmeTarget = std::make_shared<Sim::NvmeController>();
    sim.AddDeviceNode("/dev/nvme0", nvmeTarget);
    // The zero lets the first piece succeed and the next status fails the second. 12288 bytes
    // would need three pieces, so a total of two commands shows that the run stopped there.
    nvmeTarget->QueueStatus(0);
    nvmeTarget->QueueStatus(0x0107);
    EXPECT_EQ(Status(flash(ImageArguments(Pattern(12288)))), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(nvmeTarget->AdminCommands().size(), 2u);
    EXPECT_TRUE(commits().empty());
}

TEST_F(NvmeDriveFlash, RefusedBeforeAnythingIsSent)
{
    struct Case {
        char const* name;
        char const* slotCount;  // nullptr: not reported
        Arguments arguments;
        char const* status;
        // Name of the argument the result must blame; it tells apart refusals that share one
        // status.
        char const* argument;
    };
    Bytes const image = Pattern(4096);
    // 6 bytes are no whole number of dwords. Slot 8 does not fit the three-bit field, 256 would
    // become 0 if cut to a byte, and 5 fits the field but exceeds the four slots reported.
    Case const cases[] = {
        {"no image", nullptr, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", FPD::ATTR_NAME_BUFFER_ADDRESS},
        {"no size", nullptr, {{FPD::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))}},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING", FPD::ATTR_NAME_BUFFER_SIZE},
        {"6 bytes", nullptr, ImageArguments(Pattern(6)), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_SIZE},
        {"an empty view", nullptr, ImageArguments(Bytes()), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_BUFFER_ADDRESS},
        {"slot 8", nullptr, withImage(image, {{FPD::ATTR_NAME_NVME_FIRMWARE_SLOT, Core::AttributeValue("8")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_NVME_FIRMWARE_SLOT},
        {"slot 256 does not wrap to 0", nullptr,
         action(FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_ON_RESET,
                {{FPD::ATTR_NAME_NVME_FIRMWARE_SLOT, Core::AttributeValue("256")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_NVME_FIRMWARE_SLOT},
        {"slot 5 of 4", "4", withImage(image, {{FPD::ATTR_NAME_NVME_FIRMWARE_SLOT, Core::AttributeValue("5")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_NVME_FIRMWARE_SLOT},
    };
    // The last row leaves the slot count at 4, and the accepted commit after the loop relies on
    // it, so the order of the rows matters.
    for (Case const& c : cases) {
        setOn(NVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT, c.slotCount);
        Core::OperationReturn const result = flash(c.arguments);
        EXPECT_EQ(Status(result), c.status) << c.name;
        EXPECT_EQ(ArgumentName(result), c.argument) << c.name;
    }
    EXPECT_TRUE(nvmeTarget->AdminCommands().empty());

    // The last slot of four is taken.
    EXPECT_EQ(Status(flash(action(FPD::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_ON_RESET,
                                  {{FPD::ATTR_NAME_NVME_FIRMWARE_SLOT, Core::AttributeValue("4")}}))),
              "ATTR_VALUE_STATUS_SUCCESS");
    // Slot 4 with action 2 gives 4 | 2 << 3 = 14h.
    EXPECT_EQ(commits(), std::vector<std::string>{"14"});
}

TEST_F(NvmeDriveFlash, NoNvmeInterfaceIsNotReachable)
{
    // The visitor is called directly, once with a device of another kind and once with a null
    // pointer; both must end in a status rather than a failure to return.
    Operations::WriteFlashPhysicalDrive operation;
    EXPECT_EQ(Status(operation.visitNVME(tape)), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    EXPECT_EQ(Status(operation.visitNVME(DevicePtr())), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
}

}  // namespace

}  // namespace NvmeDriveFlashTest
