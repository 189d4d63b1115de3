// Firmware downloads into one drive through its SCSI interface: WRITE BUFFER
// by mode, ATA DOWNLOAD MICROCODE by subcommand, behind the array controller
// and through the operating system's node; the filter's order of refusals;
// the refusals that come before anything is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flash/DeviceFlashFixture.h"
#include "flash/drive/WriteFlashPhysicalDrive.h"
#include "sim/controllers/FlashController.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace DriveFlashTest {

namespace {

using namespace FlashTest;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;

Arguments withImage(Bytes const& image, Arguments more)
{
    Arguments arguments = ImageArguments(image);
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

Arguments mode(char const* value, char const* transferSize = nullptr)
{
    Arguments arguments = {{FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue(value)}};
    if (transferSize != nullptr) {
        arguments.push_back({FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue(transferSize)});
    }
    return arguments;
}

Arguments subcommand(char const* value, char const* transferSize = nullptr)
{
    Arguments arguments = {{FPD::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, Core::AttributeValue(value)}};
    if (transferSize != nullptr) {
        arguments.push_back({FPD::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE, Core::AttributeValue(transferSize)});
    }
    return arguments;
}

class DriveFlash : public DeviceFlashFixture {
protected:
    std::string refusal(DevicePtr const& drive)
    {
        bool const nonArray = drive->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                                       NVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE);
        return nonArray ? refusalOn<Schema::NonVelaArrayPhysicalDrive>(
                              drive, NVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
                              FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE)
                        : refusalOn<Schema::PhysicalDrive>(drive, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                                           FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE);
    }

    void setOn(DevicePtr const& device, char const* name, char const* value)
    {
        if (value == nullptr) {
            device->Clear(name);
        } else {
            device->Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
    }
};

TEST_F(DriveFlash, WriteBufferModes)
{
    struct Case {
        char const* name;
        std::size_t size;
        Arguments arguments;
        std::vector<std::string> pieces;
    };
    Case const cases[] = {
        {"5 in one command whatever the transfer size", 70000, mode("5", "4096"), {"05 0 70000"}},
        {"7 in pieces", 70000, mode("7", "32768"), {"07 0 32768", "07 32768 32768", "07 65536 4464"}},
        {"14 in pieces of 32768 by default", 40000, mode("14"), {"0E 0 32768", "0E 32768 7232"}},
        {"239: 14, then the activation", 5000, mode("239", "4096"), {"0E 0 4096", "0E 4096 904", "0F 0 0"}},
        {"a SAS drive without a mode gets 239", 5000, {}, {"0E 0 5000", "0F 0 0"}},
    };
    for (Case const& c : cases) {
        sasTarget = std::make_shared<Sim::SasDrive>();
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 2, 0x41}, sasTarget);
        Bytes const image = Pattern(c.size, 3);
        EXPECT_EQ(Status(flashDrive(sasDrive, withImage(image, c.arguments))), "ATTR_VALUE_STATUS_SUCCESS") << c.name;
        EXPECT_EQ(PiecesOf(sasTarget->WriteBuffer()), c.pieces) << c.name;
        EXPECT_EQ(Bytes(sasTarget->WriteBuffer().Image().begin(), sasTarget->WriteBuffer().Image().begin() + c.size), image)
            << c.name;
    }
    EXPECT_EQ(CommandTest::Hex(sasTarget->Commands().front().cdb), "3B 0E 00 00 00 00 00 13 88 00");
}

TEST_F(DriveFlash, AnNVMeDriveBehindTheControllerTakesWriteBufferMode7)
{
    setOn(sasDrive, PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME);
    Sim::LogCapture log(2);
    EXPECT_EQ(Status(flashDrive(sasDrive, ImageArguments(Pattern(5000)))), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(PiecesOf(sasTarget->WriteBuffer()), std::vector<std::string>{"07 0 5000"});
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Flash started SCSI WRITE BUFFER - mode:0x07", "Flash succeeded"}));
}

TEST_F(DriveFlash, DownloadMicrocodeSubcommands)
{
    struct Case {
        char const* name;
        std::size_t size;
        Arguments arguments;
        std::vector<std::string> pieces;
        std::string firstCdb;
    };
    Case const cases[] = {
        {"3 in pieces", 2048, subcommand("3", "1024"), {"03 0 1024", "03 1024 1024"},
         "85 0A 06 00 03 00 02 00 00 00 00 00 00 00 92 00"},
        {"7 whole whatever the transfer size", 131072, subcommand("7", "512"), {"07 0 131072"},
         "85 0A 06 00 07 00 00 00 01 00 00 00 00 00 92 00"},
        {"14 in pieces of 32768 by default", 33280, subcommand("14"), {"0E 0 32768", "0E 32768 512"},
         "85 0A 06 00 0E 00 40 00 00 00 00 00 00 00 92 00"},
        {"239: 14, then the activation", 1536, subcommand("239", "1024"), {"0E 0 1024", "0E 1024 512", "0F 0 0"},
         "85 0A 06 00 0E 00 02 00 00 00 00 00 00 00 92 00"},
    };
    for (Case const& c : cases) {
        sataTarget = std::make_shared<Sim::SasDrive>();
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 3, 0x41}, sataTarget);
        Bytes const image = Pattern(c.size, 5);
        EXPECT_EQ(Status(flashDrive(sataDrive, withImage(image, c.arguments))), "ATTR_VALUE_STATUS_SUCCESS") << c.name;
        EXPECT_EQ(PiecesOf(sataTarget->Microcode()), c.pieces) << c.name;
        ASSERT_FALSE(sataTarget->Commands().empty());
        EXPECT_EQ(CommandTest::Hex(sataTarget->Commands().front().cdb), c.firstCdb) << c.name;
    }
    // The second piece of subcommand 3 names its block offset.
    EXPECT_EQ(CommandTest::Hex(sataTarget->Commands()[1].cdb), "85 0A 06 00 0E 00 01 00 00 00 02 00 00 00 92 00");
}

TEST_F(DriveFlash, TheOperatingSystemsNodeTakesTheSameCommands)
{
    Sim::LogCapture log(2);
    EXPECT_EQ(Status(flashDrive(osDrive, withImage(Pattern(3000), subcommand("239")))), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(Status(flashDrive(osDrive, withImage(Pattern(3072), subcommand("7")))), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(Status(flashDrive(osDrive, withImage(Pattern(3000), mode("5")))), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(PiecesOf(osTarget->Microcode()), std::vector<std::string>{"07 0 3072"});
    EXPECT_EQ(PiecesOf(osTarget->WriteBuffer()), std::vector<std::string>{"05 0 3000"});
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Flash started ATA DOWNLOAD UCODE - mode:0x07", "Flash succeeded",
                                                     "Flash started SCSI WRITE BUFFER - mode:0x05", "Flash succeeded"}));
}

TEST_F(DriveFlash, RefusedBeforeAnythingIsSent)
{
    Bytes const image = Pattern(4096);
    Bytes const huge(0x1000000, 0x5A);
    Bytes const beyondBlockOffsets(0x2000000 + 512, 0x5A);
    struct Case {
        char const* name;
        Arguments arguments;
        char const* status;
        char const* argument;
        std::vector<std::string> lines;
    };
    Case const cases[] = {
        {"no arguments", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", FPD::ATTR_NAME_BUFFER_SIZE, {}},
        {"no size", {{FPD::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))}},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING", FPD::ATTR_NAME_BUFFER_SIZE, {}},
        {"15 alone", mode("15"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "(none)",
         {"Flash started SCSI WRITE BUFFER - mode:0x0F", "Flash failed"}},
        {"0x07 reads 0", withImage(image, mode("0x07")), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "(none)",
         {"Flash started SCSI WRITE BUFFER - mode:0x00", "Flash failed"}},
        {"subcommand 15 alone", subcommand("15"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "(none)",
         {"Flash started ATA DOWNLOAD UCODE - mode:0x0F", "Flash failed"}},
        {"16 MiB", withImage(huge, mode("7")), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_SIZE, {}},
        {"16 MiB in one command", withImage(huge, mode("5")), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_BUFFER_SIZE, {}},
        {"transfer size 0", withImage(image, mode("7", "0")), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, {}},
        {"an empty image", withImage(Bytes(), mode("14")), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_BUFFER_ADDRESS, {}},
        {"a 1000-byte ATA image", withImage(Pattern(1000), subcommand("14")), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_BUFFER_SIZE, {}},
        {"an ATA transfer size of 1000", withImage(image, subcommand("3", "1000")), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE, {}},
        {"an ATA transfer size of 0", withImage(image, subcommand("239", "0")), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE, {}},
        {"a piece whose block offset passes 16 bits", withImage(beyondBlockOffsets, subcommand("14")),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_SIZE, {}},
        {"a whole image of 65536 blocks", withImage(Bytes(0x2000000, 1), subcommand("7")),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_SIZE, {}},
    };
    for (Case const& c : cases) {
        Sim::LogCapture log(2);
        Core::OperationReturn const result = flashDrive(sataDrive, c.arguments);
        EXPECT_EQ(Status(result), c.status) << c.name;
        EXPECT_EQ(ArgumentName(result), c.argument) << c.name;
        EXPECT_EQ(log.Lines(), c.lines) << c.name;
    }
    EXPECT_TRUE(sataTarget->Commands().empty());
}

TEST_F(DriveFlash, NoScsiInterfaceIsNotReachable)
{
    Operations::WriteFlashPhysicalDrive operation;
    operation.SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE, Core::DeviceOperation::Argument(FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE,
                                                                             Core::AttributeValue("15"))));
    EXPECT_EQ(Status(operation.visitSCSI(root)), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    EXPECT_EQ(Status(operation.visitSCSI(DevicePtr())), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
}

TEST_F(DriveFlash, AFailedPieceEndsTheDownloadAndSkipsTheActivation)
{
    sasTarget->FailNth(0x3B, 2, Sim::FlashController::FlashError());
    Sim::LogCapture log(2);
    Core::OperationReturn const result = flashDrive(sasDrive, withImage(Pattern(12288), mode("239", "4096")));
    // The controller's flash status (00FFh) comes through its pass-through.
    EXPECT_EQ(Status(result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_ASC"), "44");
    EXPECT_EQ(sasTarget->Commands().size(), 2u);
    EXPECT_EQ(log.Lines().back(), "Flash failed");
}

TEST_F(DriveFlash, FilterRefusesInOrder)
{
    struct Case {
        char const* name;
        char const* controllerStatus;
        char const* activation;
        char const* driveStatus;
        char const* sed;
        char const* reason;
    };
    char const* const OK = PD::ATTR_VALUE_STATUS_OK;
    char const* const LOCKED = PD::ATTR_VALUE_DRIVE_SED_SECURITY_STATUS_LOCKED;
    char const* const PENDING = AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING;
    Case const cases[] = {
        {"offered", OK, nullptr, OK, nullptr, ""},
        {"controller first", "ATTR_VALUE_STATUS_FAILED", PENDING, "ATTR_VALUE_STATUS_FAILED", LOCKED,
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK"},
        {"then any activation", OK, PENDING, "ATTR_VALUE_STATUS_FAILED", LOCKED, "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        {"then the drive", OK, nullptr, "ATTR_VALUE_STATUS_FAILED", LOCKED,
         "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_PHYSICAL_DRIVE"},
        {"a missing drive status is failed", OK, nullptr, nullptr, nullptr,
         "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_PHYSICAL_DRIVE"},
        {"then the lock", OK, nullptr, OK, LOCKED, Reason::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_SED_LOCKED},
    };
    for (Case const& c : cases) {
        set(AC::ATTR_NAME_STATUS, c.controllerStatus);
        setOn(controller, AC::ATTR_NAME_OFA_STATUS, c.activation);
        setOn(sasDrive, PD::ATTR_NAME_STATUS, c.driveStatus);
        setOn(sasDrive, PD::ATTR_NAME_DRIVE_SED_SECURITY_STATUS, c.sed);
        EXPECT_EQ(refusal(sasDrive), c.reason) << c.name;
    }

    // A non-array drive is asked only about its lock.
    EXPECT_EQ(refusal(osDrive), "");
    setOn(osDrive, PD::ATTR_NAME_DRIVE_SED_SECURITY_STATUS, LOCKED);
    EXPECT_EQ(refusal(osDrive), Reason::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_SED_LOCKED);

    // Any other device, and its capability.
    Operations::WriteFlashPhysicalDrive operation;
    Core::FilterReturn const answer = operation.pFilter()->applyImpl(tape);
    EXPECT_FALSE(answer.isAllowed());
    EXPECT_EQ(answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON"), Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(operation.getCapabilityPtr(tape)->getCapsTree(0), "");
}

}  // namespace

}  // namespace DriveFlashTest
