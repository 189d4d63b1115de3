#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "command/FirmwarePieces.h"
#include "command/SimulatedDevices.h"
#include "command/firmware/FlashATAPhysicalDriveFirmware.h"
#include "command/firmware/FlashPhysicalDriveFirmware.h"
#include "command/firmware/SCSIATADownloadMicrocode.h"
#include "command/ata/SCSIATAPassThrough.h"
#include "command/scsi/SCSIWriteBuffer.h"
#include "sim/targets/Enclosure.h"
#include "sim/targets/SasDrive.h"

namespace FirmwareDownloadTest {

using CommandTest::Hex;
using CommandTest::SgResponder;
using CommandTest::SgTarget;
using Sent = Sim::ScsiCommand;
using Sim::DataDirection;

namespace {

std::vector<std::uint8_t> Image(std::size_t size)
{
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
    }
    return image;
}

TEST(SCSIWriteBufferTest, CdbCarriesModeBufferOffsetAndLength)
{
    SgTarget<Sim::SasDrive> drive;
    std::vector<std::uint8_t> data = Image(0x1000);
    SCSIWriteBuffer write(0x0E, data.data(), 0x1000, 0x02);
    write.setIOBuffer(data.data(), 0x1000, 0x123456);
    ASSERT_TRUE(write(drive.device));
    // And again after the command was copied: the copy sends its own CDB.
    SCSIWriteBuffer copy = write;
    copy.setIOBuffer(data.data(), 0x800, 0x10);
    ASSERT_TRUE(copy(drive.device));
    SCSIWriteBuffer none(0x0F, nullptr, 0, 0);
    ASSERT_TRUE(none(drive.device));
    const std::vector<Sent> sent = drive.target->Commands();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Hex(sent[0].cdb), "3B 0E 02 12 34 56 00 10 00 00");
    EXPECT_EQ(sent[0].direction, DataDirection::ToDevice);
    EXPECT_EQ(Hex(sent[1].cdb), "3B 0E 02 00 00 10 00 08 00 00");
    EXPECT_EQ(Hex(sent[2].cdb), "3B 0F 00 00 00 00 00 00 00 00");
    EXPECT_EQ(sent[2].direction, DataDirection::None);
}

TEST(FlashPhysicalDriveFirmwareTest, SendsTheImageByMode)
{
    using Type = FlashPhysicalDriveFirmware::EnFlashType;
    struct Case {
        Type mode;
        std::size_t size;
        std::vector<Piece> pieces;
    } const cases[] = {
        {Type::DOWNLOAD_OFFSETS_SAVE_AND_DEFER, 3 * 4096, {{0x0E, 0, 4096}, {0x0E, 4096, 4096}, {0x0E, 8192, 4096}}},
        {Type::DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE, 9000, {{0x07, 0, 4096}, {0x07, 4096, 4096}, {0x07, 8192, 808}}},
        {Type::DOWNLOAD_OFFSETS_AND_ACTIVATE, 1000, {{0x06, 0, 1000}}},
        {Type::VENDOR_SPECIFIC, 4096, {{0x01, 0, 4096}}},
        {Type::DOWNLOAD_SAVE_AND_ACTIVATE, 9000, {{0x05, 0, 9000}}},
        {Type::DOWNLOAD_AND_ACTIVATE, 9000, {{0x04, 0, 9000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SgTarget<Sim::SasDrive> drive;
        std::vector<std::uint8_t> image = Image(c.size);
        FlashPhysicalDriveFirmware flash(c.mode, image.data(), static_cast<std::uint32_t>(c.size), 4096, 0);
        EXPECT_TRUE(flash(drive.device));
        EXPECT_EQ(Pieces(drive.target->WriteBuffer()), c.pieces);
        EXPECT_EQ(drive.target->WriteBuffer().Image(), image);
    }
}

TEST(FlashPhysicalDriveFirmwareTest, ActivationOfATapeDrive)
{
    SgTarget<Sim::TapeDrive> tape;
    FlashPhysicalDriveFirmware activate(FlashPhysicalDriveFirmware::ACTIVATE_DEFERRED, nullptr, 0, 4096, 0);
    EXPECT_TRUE(activate(tape.device));
    ASSERT_EQ(tape.target->Commands().size(), 1u);
    EXPECT_EQ(Hex(tape.target->Commands()[0].cdb), "3B 0F 00 00 00 00 00 00 00 00");
    EXPECT_EQ(tape.target->Commands()[0].direction, DataDirection::None);
}

TEST(FlashPhysicalDriveFirmwareTest, AFailedPieceEndsTheDownload)
{
    int sends = 0;
    SgResponder drive([&sends](const Sent&) {
        return ++sends == 2 ? Sim::CheckCondition(Sim::FixedSense(0x05, 0x2C, 0x00)) : Sim::ScsiReply{};
    });
    std::vector<std::uint8_t> image = Image(4 * 4096);
    FlashPhysicalDriveFirmware flash(FlashPhysicalDriveFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER, image.data(),
                                     4 * 4096, 4096, 0);
    EXPECT_FALSE(flash(drive.device));
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(flash.bASC(), 0x2C);
    EXPECT_STREQ(flash.statusDescription(), "ATTR_VALUE_STATUS_FAILURE");
}

TEST(FlashPhysicalDriveFirmwareTest, WhatCannotBeSentIsRefused)
{
    std::vector<std::uint8_t> image = Image(4096);
    struct Case {
        const char* name;
        FlashPhysicalDriveFirmware::EnFlashType mode;
        std::uint32_t chunk;
        std::size_t sent;
    } const cases[] = {
        {"mode 02h", static_cast<FlashPhysicalDriveFirmware::EnFlashType>(0x02), 4096, 0},
        {"chunk size 0", FlashPhysicalDriveFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SgTarget<Sim::SasDrive> drive;
        FlashPhysicalDriveFirmware flash(c.mode, image.data(), 4096, c.chunk, 0);
        EXPECT_FALSE(flash(drive.device));
        EXPECT_EQ(flash.i32LowLevelStatus(), ScsiCommand::REQUEST_REFUSED);
        EXPECT_EQ(drive.target->Commands().size(), c.sent);
    }
}

TEST(FlashPhysicalDriveFirmwareTest, OffsetsBeyondTheCdbFieldAreRefused)
{
    // The buffer offset is 24 bits: the piece at 16 MiB cannot be sent.
    SgResponder drive([](const Sent&) { return Sim::ScsiReply{}; });
    std::vector<std::uint8_t> image(0x1000000 + 512, 0x5A);
    FlashPhysicalDriveFirmware flash(FlashPhysicalDriveFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER, image.data(),
                                     static_cast<std::uint32_t>(image.size()), 0x800000, 0);
    EXPECT_FALSE(flash(drive.device));
    EXPECT_EQ(flash.i32LowLevelStatus(), ScsiCommand::REQUEST_REFUSED);
    EXPECT_EQ(drive.Cdbs().size(), 2u);
}

TEST(SCSIATADownloadMicrocodeTest, CdbCountsBlocks)
{
    SgTarget<Sim::SasDrive> drive;
    std::vector<std::uint8_t> data = Image(0x20000);
    SCSIATADownloadMicrocode download(0x0E, data.data(), 0x20000);
    download.setIOBuffer(data.data(), 0x20000, 0x40000);
    ASSERT_TRUE(download(drive.device));
    // A piece of part blocks counts its whole blocks and sends every byte.
    download.setIOBuffer(data.data(), 1000, 0);
    ASSERT_TRUE(download(drive.device));
    const std::vector<Sent> sent = drive.target->Commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Hex(sent[0].cdb), "85 0A 06 00 0E 00 00 00 01 00 00 00 02 00 92 00");
    EXPECT_EQ(sent[0].direction, DataDirection::ToDevice);
    EXPECT_EQ(Hex(sent[1].cdb), "85 0A 06 00 0E 00 01 00 00 00 00 00 00 00 92 00");
    EXPECT_EQ(sent[1].transferLength, 1000u);
}

TEST(FlashATAPhysicalDriveFirmwareTest, SendsTheImageByType)
{
    using Type = FlashATAPhysicalDriveFirmware::EnFlashType;
    struct Case {
        Type type;
        std::size_t size;
        std::vector<Piece> pieces;
    } const cases[] = {
        {Type::DOWNLOAD_OFFSETS_SAVE_FUTURE, 3 * 32768, {{0x0E, 0, 32768}, {0x0E, 32768, 32768}, {0x0E, 65536, 32768}}},
        {Type::DOWNLOAD_OFFSETS_SAVE_IMMEDIATE, 40960, {{0x03, 0, 32768}, {0x03, 32768, 8192}}},
        {Type::DOWNLOAD_SAVE_IMMEDIATE, 40960, {{0x07, 0, 40960}}},
        {Type::ACTIVATE, 0, {{0x0F, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SgTarget<Sim::SasDrive> drive;
        std::vector<std::uint8_t> image = Image(c.size);
        FlashATAPhysicalDriveFirmware flash(c.type, c.size == 0 ? nullptr : image.data(),
                                            static_cast<std::uint32_t>(c.size), 32768);
        EXPECT_TRUE(flash(drive.device));
        EXPECT_EQ(Pieces(drive.target->Microcode()), c.pieces);
        EXPECT_EQ(drive.target->Microcode().Image(), image);
    }
    // The short form downloads with offsets, saved for immediate use.
    SgTarget<Sim::SasDrive> drive;
    std::vector<std::uint8_t> image = Image(1024);
    FlashATAPhysicalDriveFirmware flash(image.data(), 1024, 512);
    EXPECT_TRUE(flash(drive.device));
    EXPECT_EQ(Pieces(drive.target->Microcode()), (std::vector<Piece>{{0x03, 0, 512}, {0x03, 512, 512}}));
}

TEST(FlashATAPhysicalDriveFirmwareTest, WhatCannotBeSentIsRefused)
{
    std::vector<std::uint8_t> image = Image(4096);
    struct Case {
        const char* name;
        FlashATAPhysicalDriveFirmware::EnFlashType type;
        std::uint32_t chunk;
    } const cases[] = {
        {"type 01h", static_cast<FlashATAPhysicalDriveFirmware::EnFlashType>(0x01), 512},
        {"chunk size 0", FlashATAPhysicalDriveFirmware::DOWNLOAD_OFFSETS_SAVE_FUTURE, 0},
        // Offsets travel in blocks: pieces of part blocks would land in the
        // wrong place.
        {"chunk of part blocks", FlashATAPhysicalDriveFirmware::DOWNLOAD_OFFSETS_SAVE_FUTURE, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SgTarget<Sim::SasDrive> drive;
        FlashATAPhysicalDriveFirmware flash(c.type, image.data(), 4096, c.chunk);
        EXPECT_FALSE(flash(drive.device));
        EXPECT_EQ(flash.i32LowLevelStatus(), ScsiCommand::REQUEST_REFUSED);
        EXPECT_TRUE(drive.target->Commands().empty());
    }
}

// IDENTIFY DEVICE through ATA PASS-THROUGH, its ATA registers returned in
// the caller's buffer.
class PassThroughIdentify : public SCSIATAPassThrough {
public:
    using SCSIATAPassThrough::SCSIATAPassThrough;
    void FillCdb(std::uint8_t* cdb, Interface::SysMod::Command::SCSIRequest& request) override
    {
        cdb[1] = 0x08;  // PIO data-in
        cdb[2] = 0x2E;  // CK_COND, from the device, length in the count field, in blocks
        cdb[6] = 1;
        cdb[14] = 0xEC;
        request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
    }
};

TEST(SCSIATAPassThroughTest, ReturnDescriptorLandsInTheCallersBuffer)
{
    SgTarget<Sim::SasDrive> drive;
    drive.target->SetIdentifyData(Image(512));
    std::uint8_t data[512] = {};
    std::uint8_t returned[32] = {};
    PassThroughIdentify identify(data, 512, returned, sizeof returned);
    // The device answers with CHECK CONDITION, as CK_COND asks.
    EXPECT_FALSE(identify(drive.device));
    EXPECT_EQ(Hex(drive.target->Commands()[0].cdb), "85 08 2E 00 00 00 01 00 00 00 00 00 00 00 EC 00");
    EXPECT_EQ(identify.bSenseKey(), 0x01);
    EXPECT_EQ(identify.bASCQ(), 0x1D);
    EXPECT_EQ(Hex(returned, 10), "72 01 00 1D 00 00 00 0E 09 0C");
    EXPECT_EQ(returned[21], 0x50);  // ATA status
    EXPECT_EQ(Hex(data, 4), Hex(Image(512).data(), 4));
}

}  // namespace

}  // namespace FirmwareDownloadTest
