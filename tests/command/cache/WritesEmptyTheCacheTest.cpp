// Every request that may change a device, on every road the cache lets
// through, empties what the cache stored for the device: the next read
// reaches the device again.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/CommandCacheFixture.h"
#include "command/ata/ATASanitize.h"
#include "command/ata/ConcreteATADevice.h"
#include "command/block/ConcreteLogicalIODevice.h"
#include "command/block/LogicalIOCommand.h"
#include "command/cache/CommandCache.h"
#include "command/csmi/CSMICommand.h"
#include "command/csmi/ConcreteCSMIDevice.h"
#include "command/firmware/NVMEFirmwareCommit.h"
#include "command/firmware/NVMEFirmwareDownload.h"
#include "command/firmware/SCSIATADownloadMicrocode.h"
#include "command/nvme/ConcreteNVMEDevice.h"
#include "command/scsi/BlockReadWrite.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/scsi/ModeSelect.h"
#include "command/scsi/SCSILogSelect.h"
#include "command/scsi/SCSIWriteBuffer.h"
#include "command/scsi/SMPCommand.h"

namespace {

using namespace Interface::SysMod::Command;
using CommandTest::BmicRead;
using CommandTest::ScsiRead;

// Holds one controller answer and one drive answer in the cache, then tells from the simulated
// devices' command logs whether a repeated read was served from the cache or sent. Each case in
// the test runs in the same order: store both reads, show they are served from the cache, send the
// change, see that the cache is empty, read again. The controller, the drive and the handles made
// by sharing() must all lead to one cache state, because emptiness is asked only through
// controllerHandle.
class WritesEmptyTheCache : public CommandTest::CacheFixture {
protected:
    WritesEmptyTheCache()
    {
        // As during a report operation.
        EnableCacheFor(controllerHandle);
        SetStateForEveryDevice(true);
        // The 64 bytes match the length of the 0x11 read that both helpers send.
        controller->SetReadData(0x11, std::vector<std::uint8_t>(64, 0x42));
    }
    // The switch names no device, so it is put back here or it would stay on for later tests.
    ~WritesEmptyTheCache() override { SetStateForEveryDevice(false); }

    // A handle of the controller's state on another road.
    std::string sharing(const std::string& node, unsigned protocol, const std::string& address,
                        const std::string& type) const
    {
        // The base is the controller's unique key. It ties a different node and protocol to the
        // controller's stored answers, so a change sent there shows up under controllerHandle.
        return CommandTest::DeviceInfoWithBase(Core::SysMod::getDeviceUniqueKey(controllerHandle),
                                               {node, protocol, address, "", type});
    }

    // A controller read and a drive's INQUIRY, stored; true when both were.
    bool storeTwoReads()
    {
        // Both requests must stay identical to those in sendTwoReadsAgain(), or the repeats would
        // be different reads and miss the stored answers.
        BmicRead read(0x11, 64);
        ScsiRead inquiry(driveHandle, {0x12, 0, 0, 0, 36, 0}, 36);
        return ProcessBMICCommand(controllerHandle, read.request, false, false) && inquiry.Send(false, false) &&
               GetCacheHasContentsForDevice(controllerHandle);
    }
    // The two reads again: how many reached the controller and the drive.
    std::pair<std::size_t, std::size_t> sendTwoReadsAgain()
    {
        // The logs keep growing, so only the difference counts. Earlier commands, the change under
        // test included, fall before this point: {0, 0} means both reads came from the cache, {1,
        // 1} that both were sent.
        const std::size_t controllerBefore = controller->Commands().size();
        const std::size_t driveBefore = drive->Commands().size();
        BmicRead read(0x11, 64);
        ScsiRead inquiry(driveHandle, {0x12, 0, 0, 0, 36, 0}, 36);
        EXPECT_TRUE(ProcessBMICCommand(controllerHandle, read.request, false, false));
        EXPECT_TRUE(inquiry.Send(false, false));
        return {controller->Commands().size() - controllerBefore, drive->Commands().size() - driveBefore};
    }
};

TEST_F(WritesEmptyTheCache, EveryRoadThatChangesADeviceEmptiesItsStoredAnswers)
{
    // The block write and both SCSI WRITEs put these same bytes at block 8, so the comparisons
    // after the loop still hold once the whole table has run.
    std::vector<std::uint8_t> block(512, 0x5A);
    // Eight zero bytes, the page code, its length 2 and two data bytes make the 12 bytes both MODE
    // SELECT cases pass.
    std::vector<std::uint8_t> modePage = {0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x02, 0x04, 0};
    std::vector<std::uint8_t> image(4096, 0x77);
    ConcreteSCSIDevice scsi(driveHandle);
    ConcreteATADevice ata(driveHandle);
    ConcreteLogicalIODevice blocks(driveHandle);
    ConcreteNVMEDevice nvme(sharing("/dev/nvme0", 5, "", "PHYSICAL_DRIVE"));
    ConcreteCSMIDevice csmi(sharing("/dev/mpt3ctl", 3, "CSMI:2:500605B000000001", "PHYSICAL_DRIVE"));
    ConcreteSCSIDevice expander(sharing("/dev/bsg/expander-0:0", 5, "SCSI:0:0:0", "EXPANDER"));

    struct Case {
        const char* what;
        // Each command is built and sent only when this is called. The lambdas capture by
        // reference, so the buffers and devices above must outlive the loop. Command results are
        // dropped: a case judges the cache alone.
        std::function<void()> write;
    } const cases[] = {
        {"block write", [&] { LogicalIOCommand(true, block.data(), 512, 512, 8)(blocks); }},
        {"SCSI WRITE (10)", [&] { SCSIWrite10(8, block.data(), 512)(scsi); }},
        {"SCSI WRITE (16)", [&] { SCSIWrite16(8, block.data(), 512, 512)(scsi); }},
        {"WRITE BUFFER", [&] { SCSIWriteBuffer(5, image.data(), 4096, 0)(scsi); }},
        {"MODE SELECT (6)", [&] { ModeSelect6(modePage.data(), 12)(scsi); }},
        {"MODE SELECT (10)", [&] { SCSIModeSelect(modePage.data(), 12, 1, 0)(scsi); }},
        {"LOG SELECT", [&] { SCSILogSelect(nullptr, 0, 0, 0, 1, 0, 3)(scsi); }},
        {"ATA non-data command", [&] { ATASanitizeBlockErase(false)(ata); }},
        {"ATA DOWNLOAD MICROCODE", [&] { SCSIATADownloadMicrocode(0x0E, image.data(), 4096)(scsi); }},
        {"NVMe firmware download", [&] { NVMEFirmwareDownload(image.data(), 1024, 1024)(nvme); }},
        {"NVMe firmware commit", [&] {
             NVMEFirmwareCommit(NVMEFirmwareCommit::REPLACE_WITHOUT_ACTIVATION, 1, 30)(nvme);
         }},
        {"CSMI pause", [&] { CSMIPauseResumeActivity(true)(csmi); }},
        {"SMP phy control", [&] {
             SMPCommand phyControl;
             phyControl.Request().function = 0x91;
             phyControl(expander);
         }},
    };
    for (const Case& c : cases) {
        // The previous case left its own state behind, so each one stores afresh. A failure ends
        // the test, as the checks below would prove nothing.
        ASSERT_TRUE(storeTwoReads()) << c.what;
        // Without this check, the {1, 1} below could also come from reads that were never stored.
        ASSERT_EQ((std::pair<std::size_t, std::size_t>{0, 0}), sendTwoReadsAgain()) << c.what;
        c.write();
        // Asked before the reads are repeated, since they may fill the cache again.
        EXPECT_FALSE(GetCacheHasContentsForDevice(controllerHandle)) << c.what;
        EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 1}), sendTwoReadsAgain()) << c.what;
    }
    // The block write reached the drive.
    EXPECT_EQ(block, drive->Block(8));

    // Reads on those roads leave the stored answers alone.
    ASSERT_TRUE(storeTwoReads());
    // Same class and same expander as the phy control case. Only the function differs, 0x00
    // instead of 0x91, so the cache has to judge an SMP request by its function.
    SMPCommand reportGeneral;
    reportGeneral.Request().function = 0x00;
    reportGeneral(expander);
    // Starts as zeros, so equality with the 0x5A block shows that the read really delivered data.
    std::vector<std::uint8_t> readBack(512);
    LogicalIOCommand(false, readBack.data(), 512, 512, 8)(blocks);
    EXPECT_EQ(block, readBack);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{0, 0}), sendTwoReadsAgain());
}

}  // namespace
