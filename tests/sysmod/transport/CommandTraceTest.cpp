/*
 * Checks the wording of the trace lines by calling the functions that log the begin and end of a
 * command directly, mostly without any device. A LogCapture switches on the streams chosen by its
 * mask and collects the lines, so it has to be created before the first logging call. The tests
 * cover the formats, the filtering by stream and the line written when a node cannot be opened.
 */
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/platform/LogCapture.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/transport/CommandTrace.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace CommandTraceTest {

using namespace Interface::SysMod::Command;

namespace {

using Lines = std::vector<std::string>;

TEST(CommandTrace, NothingWithoutAStream)
{
    EXPECT_FALSE(CheckCommandLogActive());
    Sim::LogCapture capture(0x70);
    EXPECT_TRUE(CheckCommandLogActive());
}

// The second pair shows the variants: an override is printed as (Blocks)4 in place of the byte
// length, and transfer type 1 has no name, so Dir: stays empty. The null request adds no line,
// which leaves four lines for five calls.
TEST(CommandTrace, BmicLines)
{
    Sim::LogCapture capture(0x10);
    std::uint8_t data[1024];
    BMICRequest request;
    request.transferType = TRANSFER_TYPE_IN;
    request.opcode = 0x11;
    request.cdbParameter = 0;
    request.data = data;
    request.dataLength = sizeof data;
    BeginLogBMICCommand(&request);
    EndLogBMICCommand(true, &request, 0);
    request.transferLengthOverride = 4;
    request.transferType = static_cast<EnTransferType>(1);
    request.cdbParameter = 0x12345678;
    BeginLogBMICCommand(&request);
    EndLogBMICCommand(false, &request, 5);
    BeginLogBMICCommand(nullptr);
    EXPECT_EQ((Lines{"BMIC(11,00000000) Dir:In,DBS:1024", "BMIC(11) Status:OK",
                     "BMIC(11,12345678) Dir:,DBS:(Blocks)4", "BMIC(11) Status:Failed"}),
              capture.Lines());
}

// The begin line has only the CDB, and the end line adds the status. The first end line prints
// zeros although no status was set, so it relies on the request starting with zeros.
TEST(CommandTrace, ScsiLines)
{
    Sim::LogCapture capture(0x20);
    std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
    SCSIRequest request;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    BeginLogSCSICommand(&request);
    EndLogSCSICommand(true, &request);
    request.scsiStatus = 2;
    request.lowLevelStatus = 0xDEADBEEF;
    EndLogSCSICommand(false, &request);
    EXPECT_EQ((Lines{"SCSI(120000002400)", "SCSI(120000002400) Status:OK,bStatus:0,LLCode:0x00000000",
                     "SCSI(120000002400) Status:Failed,bStatus:2,LLCode:0xDEADBEEF"}),
              capture.Lines());
}

// For SCSIPT the low-level code appears only on failure, so the 5 is missing from the OK line.
// CSMIPT prints its code even on success, with -1 as FFFFFFFF. A CDB length of 6 prints six of the
// ten bytes, and a null CDB of length 0 leaves the parentheses empty.
TEST(CommandTrace, PassThroughLines)
{
    Sim::LogCapture capture(0x60);
    std::uint8_t cdb[10] = {0x28, 0, 0, 0, 0, 0x10, 0, 0, 1, 0};
    const std::uint8_t sas[8] = {0x50, 0x06, 0x05, 0xB0, 0x00, 0x00, 0x00, 0x01};
    BeginLogPTSCSICommand(TRANSFER_TYPE_OUT, cdb, sizeof cdb, 512, 32);
    EndLogPTSCSICommand(false, cdb, sizeof cdb, 512, 5);
    EndLogPTSCSICommand(true, cdb, sizeof cdb, 512, 5);
    BeginLogPTCSMICommand(2, sas, TRANSFER_TYPE_IN_OUT, cdb, 6, 0, 18);
    EndLogPTCSMICommand(true, cdb, 6, 0, 2, -1);
    BeginLogPTSCSICommand(TRANSFER_TYPE_NONE, nullptr, 0, 0, 0);
    EXPECT_EQ((Lines{"SCSIPT(28000000001000000100) Dir:Out,DBS:512,SBS:32",
                     "SCSIPT(28000000001000000100) Status:Failed,LLCode:0x00000005,DBS:512",
                     "SCSIPT(28000000001000000100) Status:OK,DBS:512",
                     "CSMIPT(280000000010) Address:02,500605B000000001,Dir:InOut,DBS:0,SBS:18",
                     "CSMIPT(280000000010),Status:OK,DBS:0,bStatus:2,LLCode:FFFFFFFF", "SCSIPT() Dir:None,DBS:0,SBS:0"}),
              capture.Lines());
}

// With only the BMIC stream on, neither a SCSI line nor a CSMI line may appear.
TEST(CommandTrace, LevelsReachOnlyTheirStreams)
{
    Sim::LogCapture capture(0x10);
    std::uint8_t cdb[6] = {};
    const std::uint8_t sas[8] = {};
    SCSIRequest scsi;
    scsi.cdb = cdb;
    scsi.cdbLength = 6;
    BeginLogSCSICommand(&scsi);
    BeginLogPTCSMICommand(0, sas, TRANSFER_TYPE_IN, cdb, 6, 0, 0);
    EXPECT_TRUE(capture.Lines().empty());
}

// Constructing the node is enough to produce the line. The path is logged without its CSMIDEVID
// suffix, and code 2 is ENOENT, as no node was registered.
TEST(CommandTrace, FailedNodeOpenIsLogged)
{
    Sim::SimulatedPlatform sim;
    Sim::LogCapture capture(0x100);
    Core::SysMod::OpenDeviceNode node("/dev/sg9:CSMIDEVID:1", false);
    EXPECT_EQ((Lines{"Error opening node (/dev/sg9). Code: 0x00000002"}), capture.Lines());
}

// Values without a name give an empty string and not a null pointer, which EXPECT_STREQ would tell
// apart.
TEST(TransferType, Names)
{
    EXPECT_STREQ("In", TransferTypeName(TRANSFER_TYPE_IN));
    EXPECT_STREQ("Out", TransferTypeName(TRANSFER_TYPE_OUT));
    EXPECT_STREQ("InOut", TransferTypeName(TRANSFER_TYPE_IN_OUT));
    EXPECT_STREQ("None", TransferTypeName(TRANSFER_TYPE_NONE));
    EXPECT_STREQ("", TransferTypeName(static_cast<EnTransferType>(1)));
    EXPECT_STREQ("", TransferTypeName(static_cast<EnTransferType>(3)));
}

}  // namespace

}  // namespace CommandTraceTest
