// Firmware downloads into a tape drive behind the array controller: WRITE
// BUFFER by mode, the 0Eh download followed by its activation (239), the
// status line after each command, and the refusals before anything is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flash/DeviceFlashFixture.h"
#include "flash/drive/WriteFlashTapeDrive.h"
#include "sim/controllers/FlashController.h"

namespace TapeDriveFlashTest {

namespace {

using namespace FlashTest;

// The status line as logged after a command that ended well.
std::vector<std::string> const GOOD_STATUS = {
    "",
    "LowLevelStatus...0",
    "CommandStatus....0x0",
    "ScsiStatus.......0x00",
    "SenseKey.........0x00",
    "ASC..............0x00",
    "ASCQ.............0x00",
    "",
};

// Flattens blocks of log lines in order, so a test can compare the complete log, blank lines
// included, and notice an extra or misplaced line.
std::vector<std::string> joined(std::vector<std::vector<std::string>> const& parts)
{
    std::vector<std::string> lines;
    for (auto const& part : parts) {
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}

// Sends images to the fixture's tape drive and reads the WRITE BUFFER commands back from
// tapeTarget. The pieces are compared as text of the form mode in hex, offset, length.
class TapeDriveFlash : public DeviceFlashFixture {
protected:
    // Image arguments, and more.
    static Arguments withImage(Bytes const& image, Arguments more)
    {
        Arguments arguments = ImageArguments(image);
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    // Reads whichever target tapeTarget points to at the time, so a test that swaps the target
    // sees the pieces of the new one alone.
    std::vector<std::string> pieces() const { return PiecesOf(tapeTarget->WriteBuffer()); }
};

// 239 (EFh) does not reach the drive as a mode: the image goes out in mode 0Eh and a command in
// mode 0Fh without data follows.
TEST_F(TapeDriveFlash, DeferredDownloadThenActivation)
{
    Sim::LogCapture log(2);
    // 10000 bytes at 4096 a piece leave 1808 for the third, at offset 8192.
    Bytes const image = Pattern(10000, 4);
    Core::OperationReturn const result = flashTape(
        withImage(image, {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("239")},
                          {FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("4096")}}));
    EXPECT_EQ(Status(result), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(pieces(), (std::vector<std::string>{"0E 0 4096", "0E 4096 4096", "0E 8192 1808", "0F 0 0"}));
    EXPECT_EQ(Bytes(tapeTarget->WriteBuffer().Image().begin(), tapeTarget->WriteBuffer().Image().begin() + 10000), image);
    // The activation carries no buffer offset and no length; after the opcode and the mode the ten
    // bytes are zero.
    EXPECT_EQ(CommandTest::Hex(tapeTarget->Commands().back().cdb), "3B 0F 00 00 00 00 00 00 00 00");
    // The first status block appears once for the three pieces together, and a second one follows
    // the activation. The mode is logged as given, EFh, not as the 0Eh that is sent.
    EXPECT_EQ(log.Lines(), joined({{"Flash started SCSI WRITE BUFFER - mode:0xEF id:0x00"},
                                   GOOD_STATUS,
                                   {"Activating firmware SCSI WRITE BUFFER"},
                                   GOOD_STATUS,
                                   {"Flash succeeded"}}));
}

// Shows which modes divide the image by the transfer size and which send it whole, with the edge
// cases of an exact multiple and an image smaller than one piece.
TEST_F(TapeDriveFlash, ModesCutTheImage)
{
    struct Case {
        char const* name;
        std::size_t size;
        Arguments arguments;
        std::vector<std::string> pieces;
    };
    // 40000 bytes leave 40000 - 32768 = 7232 for the second default piece. Mode 14 (0Eh) given
    // directly ends after its data, without the 0Fh that 239 adds. Modes 4 and 5 send 9000 bytes
    // in one command.
    Case const cases[] = {
        {"mode 7 by default, 32768 by default", 40000, {}, {"07 0 32768", "07 32768 7232"}},
        {"6 on a multiple: no empty piece",
         8192,
         {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("6")},
          {FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("4096")}},
         {"06 0 4096", "06 4096 4096"}},
        {"transfer size above the image", 3000,
         {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("14")},
          {FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("4096")}},
         {"0E 0 3000"}},
        {"4 ignores the transfer size", 9000,
         {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("4")},
          {FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("100")}},
         {"04 0 9000"}},
        {"5 in one command", 9000, {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("5")}}, {"05 0 9000"}},
    };
    for (Case const& c : cases) {
        // A fresh drive per row keeps earlier pieces out of the comparison. It has to be
        // registered with the driver as well, because the flash reaches it by its address and not
        // through tapeTarget.
        tapeTarget = std::make_shared<Sim::TapeDrive>();
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 1, 0x41}, tapeTarget);
        Bytes const image = Pattern(c.size, 9);
        EXPECT_EQ(Status(flashTape(withImage(image, c.arguments))), "ATTR_VALUE_STATUS_SUCCESS") << c.name;
        EXPECT_EQ(pieces(), c.pieces) << c.name;
        EXPECT_EQ(tapeTarget->WriteBuffer().Image(), image) << c.name;
    }
}

TEST_F(TapeDriveFlash, BufferIdGoesInEveryCommand)
{
    EXPECT_EQ(Status(flashTape(withImage(Pattern(5000), {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID, Core::AttributeValue("3")},
                                                         {FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE,
                                                          Core::AttributeValue("4096")}}))),
              "ATTR_VALUE_STATUS_SUCCESS");
    // The size is asserted, not just expected, because the lines below index both commands.
    ASSERT_EQ(tapeTarget->Commands().size(), 2u);
    // Byte 2 is the buffer id, bytes 3 to 5 the offset and 6 to 8 the length, high byte first:
    // 001000h is 4096.
    EXPECT_EQ(CommandTest::Hex(tapeTarget->Commands()[0].cdb), "3B 07 03 00 00 00 00 10 00 00");
    // The second piece starts at 001000h and has the remaining 904 bytes, 000388h. The id 3 is
    // repeated, and the mode is the default 7.
    EXPECT_EQ(CommandTest::Hex(tapeTarget->Commands()[1].cdb), "3B 07 03 00 10 00 00 03 88 00");
}

TEST_F(TapeDriveFlash, RefusedBeforeAnythingIsSent)
{
    Bytes const image = Pattern(64);
    Bytes const empty;
    // 1000000h bytes is one more than a 24-bit field can state. The row using it is refused for
    // its size even though, at 65536 a piece, the last offset of 16711680 would still fit.
    Bytes const huge(0x1000000, 0x5A);
    struct Case {
        char const* name;
        Arguments arguments;
        char const* status;
        char const* argument;
        // The log lines expected tell when the refusal came: argument errors leave the log empty,
        // while an unusable mode is noticed after the start line and also logs the failure.
        std::vector<std::string> lines;
    };
    // A vector rather than an array, since the rows for the empty image are appended below. "0x07"
    // is read as decimal up to the x, giving 0, and 263 would turn into 7 if cut to a byte.
    std::vector<Case> cases = {
        {"no arguments", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", FTD::ATTR_NAME_BUFFER_SIZE, {}},
        {"15 alone",
         {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("15")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "(none)",
         {"Flash started SCSI WRITE BUFFER - mode:0x0F id:0x00", "Flash failed"}},
        {"a mode given in hexadecimal reads 0",
         withImage(image, {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("0x07")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "(none)",
         {"Flash started SCSI WRITE BUFFER - mode:0x00 id:0x00", "Flash failed"}},
        {"263 does not wrap to 7",
         withImage(image, {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("263")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "(none)",
         {"Flash started SCSI WRITE BUFFER - mode:0x107 id:0x00", "Flash failed"}},
        {"transfer size 0",
         withImage(image, {{FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("0")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE,
         {}},
        {"transfer size above 24 bits",
         withImage(image, {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("239")},
                           {FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("16777216")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE,
         {}},
        {"16 MiB",
         withImage(huge, {{FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("65536")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FTD::ATTR_NAME_BUFFER_SIZE,
         {}},
        {"buffer id above 255",
         withImage(image, {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID, Core::AttributeValue("256")}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID,
         {}},
    };
    // An empty image in every mode that sends data.
    for (char const* mode : {"4", "5", "6", "7", "14", "239"}) {
        // An empty image is blamed on the buffer address, not on its size, whichever mode is asked
        // for.
        cases.push_back({"empty image", withImage(empty, {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue(mode)}}),
                         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FTD::ATTR_NAME_BUFFER_ADDRESS, {}});
    }
    for (Case const& c : cases) {
        // Opened inside the loop so that the lines compared are those of this row.
        Sim::LogCapture log(2);
        Core::OperationReturn const result = flashTape(c.arguments);
        EXPECT_EQ(Status(result), c.status) << c.name;
        EXPECT_EQ(ArgumentName(result), c.argument) << c.name;
        EXPECT_EQ(log.Lines(), c.lines) << c.name;
    }
    // Checked once for the whole table: none of the refused rows may have reached the drive.
    EXPECT_TRUE(tapeTarget->Commands().empty());
}

TEST_F(TapeDriveFlash, AFailedPieceEndsTheDownloadAndSkipsTheActivation)
{
    // The second WRITE BUFFER (3Bh) fails, so the first piece has already been accepted when the
    // error arrives.
    tapeTarget->FailNth(0x3B, 2, Sim::FlashController::FlashError());
    Sim::LogCapture log(2);
    Core::OperationReturn const result =
        flashTape(withImage(Pattern(10000), {{FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("239")},
                                             {FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("4096")}}));
    // Through the RAID driver's pass-through the sense arrives with its
    // details and the controller's own flash status (00FFh).
    EXPECT_EQ(Status(result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    // The attribute is decimal and the log line hexadecimal: 44 is 2Ch.
    EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_ASC"), "44");
    // One good piece and the failed one. The third piece and the 0Fh command are both missing.
    EXPECT_EQ(tapeTarget->Commands().size(), 2u);
    std::vector<std::string> const lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Flash failed");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ASC..............0x2C"), lines.end());
    // The activation is announced in the log before it is sent, so the absence of this line shows
    // that the step was not even begun.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Activating firmware SCSI WRITE BUFFER"), lines.end());
}

TEST_F(TapeDriveFlash, FilterTakesTheControllersAnswers)
{
    // Each call asks the filter again, so it sees the attributes set on the controller in between.
    auto refusal = [this] { return refusalOn<Schema::TapeDrive>(tape, "ATTR_VALUE_TYPE_TAPE_DRIVE", FTD::OPERATION_WRITE_FLASH_TAPE_DRIVE); };
    EXPECT_EQ(refusal(), "");
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(refusal(), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    set(AC::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_FAILED");
    // The pending activation is still set at this point, so the answer also shows that the
    // controller's status is tested before it.
    EXPECT_EQ(refusal(), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
}

}  // namespace

}  // namespace TapeDriveFlashTest
