#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "command/CommandCacheFixture.h"
#include "command/cache/CommandCache.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/drivers/NvmeDevice.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/Device.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sim/controllers/BmicController.h"

using namespace Interface::SysMod::Command;
using CommandTest::BmicRead;
using CommandTest::ScsiRead;

namespace {

class CommandCacheTest : public CommandTest::CacheFixture {
protected:
    CommandCacheTest() { EnableCacheFor(controllerHandle); }

    std::size_t ControllerReads() const { return controller->Commands().size(); }
    std::size_t DriveCommands() const { return drive->Commands().size(); }
    static std::size_t DriveCommands(const std::shared_ptr<Sim::ScsiDisk>& disk) { return disk->Commands().size(); }
};

TEST_F(CommandCacheTest, RepeatedControllerReadIsAnsweredFromMemoryOnlyWhileCaching)
{
    controller->SetReadData(0x11, std::vector<std::uint8_t>(512, 0x5A));
    struct Case {
        const char* what;
        bool switchOn;
        bool stateEnabled;
        bool hasState;
        std::size_t sends;
    } const cases[] = {
        {"cache on", true, true, true, 1},
        {"switch off", false, true, true, 2},
        {"state disabled", true, false, true, 2},
        {"no state", true, true, false, 2},
    };
    for (const Case& c : cases) {
        ResetCache();
        if (c.hasState) {
            EnableCacheFor(controllerHandle);
            SetCacheStateForDevice(controllerHandle, c.stateEnabled);
        }
        if (!c.switchOn) {
            // Turning the switch off drops the states as well.
            SetCommandCacheState(false);
        }
        const std::size_t before = ControllerReads();
        for (int round = 0; round < 2; ++round) {
            BmicRead read(0x11, 512);
            EXPECT_TRUE(ProcessBMICCommand(controllerHandle, read.request, false, false)) << c.what;
            EXPECT_EQ(0x5A, read.data[511]) << c.what;
            EXPECT_EQ(0, read.request.commandStatus) << c.what;
        }
        EXPECT_EQ(c.sends, ControllerReads() - before) << c.what;
    }
}

// A page read into a large buffer fills little of it: the stored copy keeps
// the bytes up to the last non-zero one, and a later read still gets the
// whole buffer as the device wrote it, zeros over whatever the caller had.
TEST_F(CommandCacheTest, StoredReadKeepsOnlyUpToItsLastNonZeroByte)
{
    struct Case {
        std::uint32_t length;
        std::size_t stored;  // the last non-zero byte's position + 1; 0: all zero
    } const cases[] = {
        {4096, 100}, {4096, 4096}, {4096, 4065}, {4096, 4064}, {4096, 4063}, {4096, 33}, {4096, 32},
        {4096, 1},   {4096, 0},    {100, 100},   {100, 69},    {100, 68},    {31, 31},    {31, 5},
        {5, 0},
    };
    std::uint8_t opcode = 0x11;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> answer(c.length, 0);
        if (c.stored != 0) {
            answer[0] = 0x01;
            answer[c.stored - 1] = 0x63;
        }
        controller->SetReadData(opcode, answer);
        const std::size_t before = ControllerReads();
        BmicRead first(opcode, c.length);
        ASSERT_TRUE(ProcessBMICCommand(controllerHandle, first.request, false, false));
        BmicRead second(opcode, c.length);
        ASSERT_TRUE(ProcessBMICCommand(controllerHandle, second.request, false, false));
        EXPECT_EQ(1u, ControllerReads() - before) << c.length << "/" << c.stored;
        EXPECT_EQ(first.data, second.data) << c.length << "/" << c.stored;
        EXPECT_EQ(answer, second.data) << c.length << "/" << c.stored;
        EXPECT_EQ(first.request.commandStatus, second.request.commandStatus);
        EXPECT_EQ(first.request.transferred, second.request.transferred);

        std::lock_guard<std::mutex> const lock(CommandCacheMutex());
        _CACHE_STATE const* state = EnabledCacheStateFor(controllerHandle);
        ASSERT_NE(state, nullptr);
        auto const stored = state->bmicReadCache.find(opcode);
        ASSERT_NE(stored, state->bmicReadCache.end());
        EXPECT_EQ(c.stored, stored->second.data.size()) << c.length << "/" << c.stored;
        EXPECT_EQ(c.length, stored->second.dataLength);
        ++opcode;
    }
}

TEST_F(CommandCacheTest, StoredControllerReadAnswersShorterReadsAsOverrun)
{
    std::vector<std::uint8_t> pattern(1024);
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        pattern[index] = static_cast<std::uint8_t>(index);
    }
    controller->SetReadData(0x11, pattern);

    BmicRead first(0x11, 512);
    ASSERT_TRUE(ProcessBMICCommand(controllerHandle, first.request, false, false));

    BmicRead shorter(0x11, 256);
    shorter.request.sense[0] = 0x70;
    shorter.request.lowLevelStatus = 5;
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, shorter.request, false, false));
    EXPECT_EQ(1u, ControllerReads());
    EXPECT_EQ(std::vector<std::uint8_t>(pattern.begin(), pattern.begin() + 256), shorter.data);
    EXPECT_EQ(3, shorter.request.commandStatus);
    EXPECT_EQ(0, shorter.request.scsiStatus);
    EXPECT_EQ(0u, shorter.request.lowLevelStatus);
    EXPECT_EQ(0, shorter.sense[0]);

    // A longer read is sent and replaces the entry.
    BmicRead longer(0x11, 1024);
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, longer.request, false, false));
    EXPECT_EQ(2u, ControllerReads());
    BmicRead again(0x11, 1024);
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, again.request, false, false));
    EXPECT_EQ(2u, ControllerReads());
    EXPECT_EQ(pattern, again.data);
    EXPECT_EQ(0, again.request.commandStatus);
}

TEST_F(CommandCacheTest, ControllerKeyAndFlagsDecideWhatIsSentAndStored)
{
    for (std::uint8_t opcode : {0x11, 0x12, 0x13}) {
        controller->SetReadData(opcode, {opcode, 0x5A});
    }
    struct Step {
        const char* what;
        std::uint8_t opcode;
        std::uint32_t parameter;
        std::uint16_t driveIndex;
        std::uint32_t transferLengthOverride;
        bool passThrough;
        bool noCache;
        bool sent;
    } const steps[] = {
        {"first read", 0x11, 0, 0, 0, false, false, true},
        {"same read", 0x11, 0, 0, 0, false, false, false},
        {"other parameter", 0x11, 1, 0, 0, false, false, true},
        {"other drive index", 0x11, 0, 2, 0, false, false, true},
        {"pass-through read", 0x11, 0, 0, 0, true, false, true},
        {"no-cache read of a stored key", 0x11, 0, 0, 0, false, true, false},
        {"no-cache read of a new key", 0x12, 0, 0, 0, false, true, true},
        {"it was not stored", 0x12, 0, 0, 0, false, false, true},
        {"now it is", 0x12, 0, 0, 0, false, false, false},
        {"pass-through read of a new key", 0x13, 0, 0, 0, true, false, true},
        {"it was not stored either", 0x13, 0, 0, 0, false, false, true},
        {"other transfer-length override", 0x11, 0, 0, 4, false, false, true},
    };
    for (const Step& step : steps) {
        const std::size_t before = ControllerReads();
        BmicRead read(step.opcode, 64);
        read.request.cdbParameter = step.parameter;
        read.request.driveIndex = step.driveIndex;
        read.request.transferLengthOverride = step.transferLengthOverride;
        EXPECT_TRUE(ProcessBMICCommand(controllerHandle, read.request, step.passThrough, step.noCache)) << step.what;
        EXPECT_EQ(step.sent ? 1u : 0u, ControllerReads() - before) << step.what;
    }
}

TEST_F(CommandCacheTest, WritesEmptyEveryCacheOfTheDevice)
{
    for (EnTransferType type : {TRANSFER_TYPE_OUT, TRANSFER_TYPE_NONE, TRANSFER_TYPE_IN_OUT}) {
        BmicRead read(0x11, 64);
        ASSERT_TRUE(ProcessBMICCommand(controllerHandle, read.request, false, false));
        ScsiRead inquiry(driveHandle, {0x12, 0, 0, 0, 36, 0}, 36);
        ASSERT_TRUE(inquiry.Send(false, false));
        ASSERT_TRUE(GetCacheHasContentsForDevice(controllerHandle));

        BmicRead write(0x27, 64);
        write.request.transferType = type;
        EXPECT_TRUE(ProcessBMICCommand(controllerHandle, write.request, false, false));
        EXPECT_FALSE(GetCacheHasContentsForDevice(controllerHandle)) << TransferTypeName(type);

        const std::size_t controllerBefore = ControllerReads();
        const std::size_t driveBefore = DriveCommands();
        BmicRead reread(0x11, 64);
        EXPECT_TRUE(ProcessBMICCommand(controllerHandle, reread.request, false, false));
        ScsiRead reinquiry(driveHandle, {0x12, 0, 0, 0, 36, 0}, 36);
        EXPECT_TRUE(reinquiry.Send(false, false));
        EXPECT_EQ(1u, ControllerReads() - controllerBefore) << TransferTypeName(type);
        EXPECT_EQ(1u, DriveCommands() - driveBefore) << TransferTypeName(type);
    }
    // A SCSI write to a drive behind the controller empties the shared state too.
    ScsiRead inquiry(driveHandle, {0x12, 0, 0, 0, 36, 0}, 36);
    ASSERT_TRUE(inquiry.Send(false, false));
    ScsiRead testUnitReady(driveHandle, {0x00, 0, 0, 0, 0, 0}, 0);
    testUnitReady.request.transferType = TRANSFER_TYPE_NONE;
    EXPECT_TRUE(testUnitReady.Send(false, false));
    EXPECT_FALSE(GetCacheHasContentsForDevice(controllerHandle));
}

// A stored read the caller found worth nothing is forgotten, its answer
// gone (the read goes to the controller again), and only its key is kept:
// the cache tells that it forgot that very read, until the state empties.
// A read that was never stored leaves nothing to tell.
TEST_F(CommandCacheTest, AForgottenReadIsRememberedByItsKeyUntilTheStateEmpties)
{
    controller->SetReadData(0x50, std::vector<std::uint8_t>(1024, 0x11));
    auto const send = [this](std::uint16_t driveIndex, bool passThrough = false) {
        BmicRead read(0x50, 1024);
        read.request.driveIndex = driveIndex;
        EXPECT_TRUE(ProcessBMICCommand(controllerHandle, read.request, passThrough, false));
    };
    auto const key = [](std::uint16_t driveIndex) {
        BMICRequest request{};
        request.opcode = 0x50;
        request.driveIndex = driveIndex;
        return request;
    };
    send(1);
    send(2);
    send(3, true);  // not stored
    EXPECT_FALSE(BMICReadForgotten(controllerHandle, key(1)));
    ForgetBMICRead(controllerHandle, key(1));
    ForgetBMICRead(controllerHandle, key(3));
    ForgetBMICRead(controllerHandle, key(4));  // never sent
    EXPECT_TRUE(BMICReadForgotten(controllerHandle, key(1)));
    EXPECT_FALSE(BMICReadForgotten(controllerHandle, key(2))) << "still stored, not forgotten";
    EXPECT_FALSE(BMICReadForgotten(controllerHandle, key(3))) << "a pass-through read was never kept";
    EXPECT_FALSE(BMICReadForgotten(controllerHandle, key(4)));
    BMICRequest otherOpcode = key(1);
    otherOpcode.opcode = 0x12;
    EXPECT_FALSE(BMICReadForgotten(controllerHandle, otherOpcode));

    std::size_t before = ControllerReads();
    send(1);
    send(2);
    EXPECT_EQ(1u, ControllerReads() - before) << "the forgotten answer is gone, the other one stays";
    ForgetBMICRead(controllerHandle, key(1));
    EXPECT_TRUE(BMICReadForgotten(controllerHandle, key(1)));

    BmicRead write(0x27, 64);
    write.request.transferType = TRANSFER_TYPE_OUT;
    ASSERT_TRUE(ProcessBMICCommand(controllerHandle, write.request, false, false));
    EXPECT_FALSE(BMICReadForgotten(controllerHandle, key(1))) << "a write may have changed what it said";

    send(1);
    ForgetBMICRead(controllerHandle, key(1));
    SetCacheStateForDevice(controllerHandle, false);
    EXPECT_FALSE(BMICReadForgotten(controllerHandle, key(1))) << "a disabled state tells nothing";
}

// An answer that says the device is coming up is never kept: the unit
// attention and the not-ready answers a controller command retries must
// reach the device again, at any length.
TEST_F(CommandCacheTest, AnswersThatSayTheDeviceIsComingUpAreNeverStored)
{
    controller->SetReadData(0x11, {0x11, 0x5A});
    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x06, 0x29, 0x00)));
    BmicRead first(0x11, 64);
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, first.request, false, false));
    EXPECT_EQ(2, first.request.scsiStatus);
    EXPECT_EQ(0x06, first.sense[2]);

    BmicRead retry(0x11, 64);
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, retry.request, false, false));
    EXPECT_EQ(0, retry.request.scsiStatus);
    EXPECT_EQ(0, retry.request.commandStatus);
    EXPECT_EQ(2u, ControllerReads());

    for (const auto& sense : {Sim::FixedSense(0x02, 0x04, 0x01), Sim::FixedSense(0x05, 0x04, 0x01),
                              Sim::DescriptorSense(0x02, 0x04, 0x02)}) {
        for (std::uint8_t length : {96, 36}) {
            const std::size_t before = DriveCommands();
            drive->QueueReply(Sim::CheckCondition(sense));
            ScsiRead coming(driveHandle, {0x12, 0, 0, 0, 96, 0}, 96);
            EXPECT_TRUE(coming.Send(false, false));
            EXPECT_EQ(2, coming.request.scsiStatus);
            ScsiRead up(driveHandle, {0x12, 0, 0, 0, length, 0}, length);
            EXPECT_TRUE(up.Send(false, false));
            EXPECT_EQ(0, up.request.scsiStatus);
            EXPECT_EQ(before + 2, DriveCommands());
            EmptyCacheFor(controllerHandle);
        }
    }
}

// Every other failed read stands for the rest of the report: the same read
// gets its outcome again unsent (the system layer's result, the statuses,
// the sense, the low-level status of a request that never completed, the
// bytes that came and none of the first caller's buffer), however often it
// is asked; a read of another length is another question and is sent.
TEST_F(CommandCacheTest, EveryOtherFailedReadStandsForTheVeryRead)
{
    EnableCacheFor(firstDiskHandle);
    struct Case {
        const char* what;
        Sim::ScsiReply reply;
    };
    Sim::ScsiReply busy;
    busy.status = 0x08;
    Sim::ScsiReply lost;
    lost.hostStatus = 0x07;
    Case const scsiCases[] = {
        {"refusal", Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00))},
        {"hardware error", Sim::CheckCondition(Sim::FixedSense(0x04, 0x44, 0x00))},
        {"medium error", Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00))},
        {"aborted", Sim::CheckCondition(Sim::FixedSense(0x0B, 0x47, 0x00))},
        {"busy", busy},
        {"transport error", lost},
    };
    std::uint8_t page = 0x80;
    for (const Case& c : scsiCases) {
        for (const std::string& handle : {driveHandle, firstDiskHandle}) {
            const std::shared_ptr<Sim::ScsiDisk>& target = handle == driveHandle ? drive : firstDisk;
            if (handle == driveHandle && c.reply.hostStatus != 0) {
                continue;  // the RAID driver's road has no host status
            }
            const std::size_t before = target->Commands().size();
            target->QueueReply(c.reply);
            ScsiRead failed(handle, {0x12, 1, page, 0, 252, 0}, 252);
            const bool result = failed.Send(false, false);
            for (int again = 0; again < 2; ++again) {
                ScsiRead repeated(handle, {0x12, 1, page, 0, 252, 0}, 252);
                std::fill(repeated.data.begin(), repeated.data.end(), 0x5A);
                EXPECT_EQ(result, repeated.Send(false, false)) << c.what;
                EXPECT_EQ(failed.request.scsiStatus, repeated.request.scsiStatus) << c.what;
                EXPECT_EQ(failed.request.lowLevelStatus, repeated.request.lowLevelStatus) << c.what;
                EXPECT_EQ(0u, repeated.request.transferred) << c.what;
                EXPECT_TRUE(std::equal(std::begin(failed.sense), std::end(failed.sense), std::begin(repeated.sense)))
                    << c.what;
                EXPECT_EQ(std::vector<std::uint8_t>(252, 0x5A), repeated.data) << c.what;
            }
            EXPECT_EQ(before + 1, target->Commands().size()) << c.what;
            // Another length asks the device, which answers it now.
            ScsiRead shorter(handle, {0x12, 1, page, 0, 64, 0}, 64);
            shorter.Send(false, false);
            EXPECT_EQ(before + 2, target->Commands().size()) << c.what;
            ++page;
        }
    }

    // The controller's own failures: an invalid command, a hardware error
    // and a lost connection the RAID driver reports, and a node that does
    // not open (the request never completed: its errno stands).
    Sim::ScsiReply underrun;
    underrun.data.assign(16, 0x33);
    underrun.commandStatus = 2;
    controller->QueueReply(underrun);
    BmicRead partial(0x14, 64);
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, partial.request, false, false));
    std::uint8_t opcode = 0xF0;
    for (std::uint16_t status : {4, 6, 7}) {
        Sim::ScsiReply reply;
        reply.commandStatus = status;
        controller->QueueReply(reply);
        const std::size_t before = ControllerReads();
        for (int pass = 0; pass < 3; ++pass) {
            BmicRead failed(opcode, 64);
            EXPECT_TRUE(ProcessBMICCommand(controllerHandle, failed.request, false, false)) << status;
            EXPECT_EQ(status, failed.request.commandStatus);
            EXPECT_EQ(0u, failed.request.lowLevelStatus);
        }
        EXPECT_EQ(before + 1, ControllerReads()) << status;
        ++opcode;
    }
    // So does an ATA read of a drive behind it.
    auto const ataIdentify = [&](std::vector<std::uint8_t>& data, ATARequest& request) {
        request.transferType = TRANSFER_TYPE_IN;
        request.currentRegisters[6] = 0xEC;
        request.data = data.data();
        request.dataLength = static_cast<std::uint32_t>(data.size());
        return ProcessATACommand(driveHandle, request, false, false);
    };
    sim.FailPath("/dev/tlrix/c0d0", ENXIO, Sim::PATH_OPEN);
    BmicRead lostRead(0x13, 64);
    EXPECT_FALSE(ProcessBMICCommand(controllerHandle, lostRead.request, false, false));
    EXPECT_EQ(static_cast<std::uint32_t>(ENXIO), lostRead.request.lowLevelStatus);
    std::vector<std::uint8_t> ataData(512, 0);
    ATARequest lostAta;
    EXPECT_FALSE(ataIdentify(ataData, lostAta));
    sim.FailPath("/dev/tlrix/c0d0", 0, 0);
    BmicRead unreachable(0x13, 64);
    EXPECT_FALSE(ProcessBMICCommand(controllerHandle, unreachable.request, false, false));
    EXPECT_EQ(static_cast<std::uint32_t>(ENXIO), unreachable.request.lowLevelStatus);
    EXPECT_EQ(std::vector<std::uint8_t>(64, 0xEE), unreachable.data);
    std::vector<std::uint8_t> ataAgain(512, 0x5A);
    ATARequest unreachableAta;
    EXPECT_FALSE(ataIdentify(ataAgain, unreachableAta));
    EXPECT_EQ(lostAta.lowLevelStatus, unreachableAta.lowLevelStatus);
    EXPECT_NE(0u, unreachableAta.lowLevelStatus);
    EXPECT_EQ(std::vector<std::uint8_t>(512, 0x5A), ataAgain);
    // The good answer kept before stays, and a write ends every outcome.
    BmicRead kept(0x14, 64);
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, kept.request, false, false));
    EXPECT_EQ(0x33, kept.data[15]);
    BmicRead write(0x27, 64);
    write.request.transferType = TRANSFER_TYPE_OUT;
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, write.request, false, false));
    const std::size_t beforeReadAgain = ControllerReads();
    BmicRead reached(0x13, 64);
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, reached.request, false, false));
    EXPECT_EQ(0u, reached.request.lowLevelStatus);
    EXPECT_EQ(beforeReadAgain + 1, ControllerReads());
}

// An ATA read of a drive behind the controller that failed, answered again
// from memory: the same statuses as the drive's own answer (the
// controller's command status, the SCSI status, the sense, the result
// registers), and nothing more reaches the drive.
TEST_F(CommandCacheTest, AReplayedAtaAnswerKeepsItsStatuses)
{
    EnableCacheFor(controllerHandle);
    struct Case {
        const char* what;
        Sim::ScsiReply reply;
    };
    Case const cases[] = {
        {"medium error", Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00))},
        {"hardware error", Sim::CheckCondition(Sim::DescriptorSense(0x04, 0x44, 0x00))},
    };
    std::uint8_t page = 1;
    for (const Case& c : cases) {
        auto const readLog = [&](std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& sense, ATARequest& request) {
            request.transferType = TRANSFER_TYPE_IN;
            request.currentRegisters[1] = 1;
            request.currentRegisters[2] = 0x04;
            request.currentRegisters[3] = page;
            request.currentRegisters[6] = 0x2F;
            request.data = data.data();
            request.dataLength = static_cast<std::uint32_t>(data.size());
            request.sense = sense.data();
            request.senseLength = static_cast<std::uint32_t>(sense.size());
            return ProcessATACommand(driveHandle, request, false, false);
        };
        drive->FailNth(0x85, 1, c.reply);
        const std::size_t before = drive->Commands().size();
        std::vector<std::uint8_t> data(512, 0);
        std::vector<std::uint8_t> sense(32, 0);
        ATARequest failed;
        const bool result = readLog(data, sense, failed);
        ASSERT_EQ(before + 1, drive->Commands().size()) << c.what;
        ASSERT_NE(0u, failed.commandStatus) << c.what;
        ASSERT_EQ(0x02, failed.scsiStatus) << c.what;
        std::vector<std::uint8_t> againData(512, 0);
        std::vector<std::uint8_t> againSense(32, 0);
        ATARequest again;
        EXPECT_EQ(result, readLog(againData, againSense, again)) << c.what;
        EXPECT_EQ(before + 1, drive->Commands().size()) << c.what;
        EXPECT_EQ(failed.commandStatus, again.commandStatus) << c.what;
        EXPECT_EQ(failed.scsiStatus, again.scsiStatus) << c.what;
        EXPECT_EQ(failed.lowLevelStatus, again.lowLevelStatus) << c.what;
        EXPECT_EQ(sense, againSense) << c.what;
        EXPECT_TRUE(std::equal(std::begin(failed.resultRegisters), std::end(failed.resultRegisters),
                               std::begin(again.resultRegisters)))
            << c.what;
        ++page;
    }
}

// An NVMe admin read that failed stands as well, with its NVMe status and
// without data; one that answered gives its data again.
TEST_F(CommandCacheTest, FailedNvmeReadStands)
{
    auto nvme = std::make_shared<Sim::NvmeDevice>();
    sim.AddDeviceNode("/dev/nvme0", nvme);
    const std::string handle = CommandTest::DeviceInfo({"/dev/nvme0", 5, "", "", "NVME"});
    EnableCacheFor(handle);
    auto const identify = [&](std::uint32_t cns, std::vector<std::uint8_t>& data, NVMERequest& request) {
        request.transferType = TRANSFER_TYPE_IN;
        request.adminCommand[0] = 0x06;
        request.adminCommand[10] = cns;
        // The buffer's address and length travel in the command itself.
        const auto address = reinterpret_cast<std::uintptr_t>(data.data());
        request.adminCommand[6] = static_cast<std::uint32_t>(address);
        request.adminCommand[7] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32);
        request.adminCommand[9] = static_cast<std::uint32_t>(data.size());
        request.data = data.data();
        request.dataLength = static_cast<std::uint32_t>(data.size());
        return ProcessNVMECommand(handle, request);
    };
    // A generic status (the driver's low-level status) and a command
    // specific one (the NVMe status).
    std::size_t sent = 0;
    for (int status : {0x0006, 0x0106}) {
        EmptyCacheFor(handle);
        nvme->FailIdentify(1, status);
        std::vector<std::uint8_t> first(4096, 0);
        NVMERequest failed;
        EXPECT_FALSE(identify(1, first, failed)) << status;
        nvme->FailIdentify(1, 0);
        std::vector<std::uint8_t> second(4096, 0x5A);
        NVMERequest again;
        EXPECT_FALSE(identify(1, second, again)) << status;
        EXPECT_EQ(failed.nvmeStatus, again.nvmeStatus) << status;
        EXPECT_EQ(failed.lowLevelStatus, again.lowLevelStatus) << status;
        EXPECT_EQ(static_cast<std::uint32_t>(status), again.nvmeStatus | again.lowLevelStatus) << status;
        EXPECT_EQ(std::vector<std::uint8_t>(4096, 0x5A), second) << status;
        EXPECT_EQ(++sent, nvme->Commands().size()) << status;
    }
    // An answer gives its data again.
    EmptyCacheFor(handle);
    std::vector<std::uint8_t> answered(4096, 0), stored(4096, 0);
    NVMERequest first, second;
    EXPECT_TRUE(identify(1, answered, first));
    EXPECT_TRUE(identify(1, stored, second));
    EXPECT_EQ(answered, stored);
    EXPECT_EQ(sent + 1, nvme->Commands().size());
}

TEST_F(CommandCacheTest, ScsiReadsOfOnePageMeetOnlyOnTheSameDevice)
{
    // Different allocation lengths of one page of one drive: one entry.
    ScsiRead full(driveHandle, {0x12, 0, 0, 0, 96, 0}, 96);
    ASSERT_TRUE(full.Send(false, false));
    ScsiRead shorter(driveHandle, {0x12, 0, 0, 0, 36, 0}, 36);
    ASSERT_TRUE(shorter.Send(false, false));
    EXPECT_EQ(1u, DriveCommands());
    EXPECT_EQ(std::vector<std::uint8_t>(full.data.begin(), full.data.begin() + 36), shorter.data);
    EXPECT_EQ(3, shorter.request.commandStatus);

    // The same page of another drive behind the controller is sent to it.
    ScsiRead other(secondDriveHandle, {0x12, 0, 0, 0, 96, 0}, 96);
    ASSERT_TRUE(other.Send(false, false));
    EXPECT_EQ(1u, secondDrive->Commands().size());
    EXPECT_EQ("SECOND  ", std::string(other.data.begin() + 16, other.data.begin() + 24));
}

// Two directly attached disks of one adapter share its state and have no
// SAS address: each still gets its own answer.
TEST_F(CommandCacheTest, DevicesWithoutSasAddressNeverShareAnEntry)
{
    EnableCacheFor(firstDiskHandle);
    ASSERT_EQ(Core::SysMod::getDeviceUniqueKey(firstDiskHandle), Core::SysMod::getDeviceUniqueKey(secondDiskHandle));
    ScsiRead first(firstDiskHandle, {0x12, 0, 0, 0, 36, 0}, 36);
    ScsiRead second(secondDiskHandle, {0x12, 0, 0, 0, 36, 0}, 36);
    ASSERT_TRUE(first.Send(false, false));
    ASSERT_TRUE(second.Send(false, false));
    EXPECT_EQ("FIRST   ", std::string(first.data.begin() + 16, first.data.begin() + 24));
    EXPECT_EQ("SECOND  ", std::string(second.data.begin() + 16, second.data.begin() + 24));
    EXPECT_EQ(1u, firstDisk->Commands().size());
    EXPECT_EQ(1u, secondDisk->Commands().size());
}

// The CSMI driver reports every byte a device sent, also beyond the buffer,
// and fewer when the device sent fewer: the copy keeps only what arrived.
TEST_F(CommandCacheTest, StoredCopyIsBoundedByWhatWasTransferred)
{
    auto csmi = std::make_shared<Sim::CsmiDevice>();
    auto target = std::make_shared<Sim::ScsiTarget>();
    csmi->Targets().Add({0x50, 0x06, 0x05, 0xB0, 0, 0, 0, 1}, target);
    sim.AddDeviceNode("/dev/mpt3ctl", csmi);
    const std::string handle = CommandTest::DeviceInfo({"/dev/mpt3ctl", 3, "CSMI:2:500605B000000001", "", "PHYSICAL_DRIVE"});
    EnableCacheFor(handle);

    Sim::ScsiReply longReply;
    longReply.data.assign(64, 0x11);
    target->QueueReply(longReply);
    ScsiRead overlong(handle, {0x12, 1, 0x80, 0, 16, 0}, 16);
    ASSERT_TRUE(overlong.Send(false, false));
    ScsiRead repeated(handle, {0x12, 1, 0x80, 0, 16, 0}, 16);
    ASSERT_TRUE(repeated.Send(false, false));
    EXPECT_EQ(1u, target->Commands().size());
    EXPECT_EQ(std::vector<std::uint8_t>(16, 0x11), repeated.data);

    // A short answer is the answer to that read: the request still asks
    // for its whole buffer, so the same read is answered from memory with
    // what arrived.
    Sim::ScsiReply shortReply;
    shortReply.data.assign(8, 0x22);
    target->QueueReply(shortReply);
    ScsiRead truncated(handle, {0x12, 1, 0x83, 0, 16, 0}, 16);
    ASSERT_TRUE(truncated.Send(false, false));
    EXPECT_EQ(16u, truncated.request.dataLength);
    EXPECT_EQ(8u, truncated.request.transferred);
    ScsiRead again(handle, {0x12, 1, 0x83, 0, 16, 0}, 16);
    ASSERT_TRUE(again.Send(false, false));
    EXPECT_EQ(2u, target->Commands().size());
    EXPECT_EQ(8u, again.request.transferred);
    EXPECT_EQ(std::vector<std::uint8_t>(8, 0x22), std::vector<std::uint8_t>(again.data.begin(), again.data.begin() + 8));
}

// An answer that came whole in fewer bytes than its read asked for, by the
// length it tells of itself, answers a read of the same with a larger
// allocation: the bytes that came, the rest of the buffer left alone. One
// that tells no length, declares more than came, or failed does not.
TEST_F(CommandCacheTest, AWholeAnswerInASmallerBufferAnswersALargerRead)
{
    EnableCacheFor(firstDiskHandle);
    struct Whole {
        const char* what;
        std::uint8_t page;
        std::vector<std::uint8_t> answer;
    };
    // A page list that lists nothing is all zeros: into a zeroed buffer,
    // kept without a byte.
    Whole const wholes[] = {
        {"serial number page", 0x80, {0, 0x80, 0, 4, 'S', 'N', '0', '1'}},
        {"empty page list", 0x00, {0, 0, 0, 0}},
    };
    for (const Whole& w : wholes) {
        SCOPED_TRACE(w.what);
        Sim::ScsiReply whole;
        whole.data = w.answer;
        firstDisk->QueueReply(whole);
        const std::size_t before = DriveCommands(firstDisk);
        ScsiRead small(firstDiskHandle, {0x12, 1, w.page, 0, 0x60, 0}, 0x60);
        std::fill(small.data.begin(), small.data.end(), 0);
        ASSERT_TRUE(small.Send(false, false));
        ScsiRead large(firstDiskHandle, {0x12, 1, w.page, 0, 0xFF, 0}, 0xFF);
        ASSERT_TRUE(large.Send(false, false));
        const std::size_t came = w.answer.size();
        EXPECT_EQ(before + 1, DriveCommands(firstDisk));
        EXPECT_EQ(came, large.request.transferred);
        EXPECT_EQ(w.answer, std::vector<std::uint8_t>(large.data.begin(), large.data.begin() + came));
        EXPECT_EQ(std::vector<std::uint8_t>(0xFF - came, 0xEE),
                  std::vector<std::uint8_t>(large.data.begin() + came, large.data.end()));
        EXPECT_EQ(0, large.request.scsiStatus);
    }

    struct Case {
        const char* what;
        std::vector<std::uint8_t> cdb;  // allocation at byte 4 (6 bytes) or 6-9 (12 bytes)
        Sim::ScsiReply reply;
    };
    Sim::ScsiReply shortPage;  // declares 36 bytes, 12 came
    shortPage.data = {0, 0x83, 0, 0x20, 1, 3, 0, 8, 1, 2, 3, 4};
    Sim::ScsiReply untold;  // nothing tells its length
    untold.data.assign(20, 0x33);
    Case const cases[] = {
        {"declares more than came", {0x12, 1, 0x83, 0, 0x60, 0}, shortPage},
        {"tells no length", {0xA3, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0x60, 0, 0}, untold},
        {"failed", {0x12, 1, 0xB1, 0, 0x60, 0}, Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firstDisk->QueueReply(c.reply);
        ScsiRead first(firstDiskHandle, {}, 0x60);
        first.cdb = c.cdb;
        first.request.cdb = first.cdb.data();
        first.request.cdbLength = static_cast<std::uint8_t>(first.cdb.size());
        first.Send(false, false);
        const std::size_t sent = DriveCommands(firstDisk);
        ScsiRead larger(firstDiskHandle, {}, 0xFF);
        larger.cdb = c.cdb;
        larger.cdb[c.cdb.size() == 6 ? 4 : 9] = 0xFF;
        larger.request.cdb = larger.cdb.data();
        larger.request.cdbLength = static_cast<std::uint8_t>(larger.cdb.size());
        larger.Send(false, false);
        EXPECT_EQ(sent + 1, DriveCommands(firstDisk));
    }
}

// A good read the system layer sent by itself is kept for its handle as the
// cache keeps its own: a failure is not (its time-out was another's), nor
// is an answer that says the device is coming up, and an answer kept
// already stays. Without a state for the handle nothing is kept.
TEST_F(CommandCacheTest, AnswersKeptForAHandleStandAsTheCachesOwn)
{
    const auto keep = [](const std::string& handle, std::vector<std::uint8_t> cdb, std::vector<std::uint8_t> data,
                         std::vector<std::uint8_t> sense, std::uint8_t status, bool result) {
        SCSIRequest request;
        request.cdb = cdb.data();
        request.cdbLength = static_cast<std::uint8_t>(cdb.size());
        request.data = data.data();
        request.dataLength = static_cast<std::uint32_t>(data.size());
        request.transferred = result ? request.dataLength : 0;
        request.sense = sense.data();
        request.senseLength = static_cast<std::uint32_t>(sense.size());
        request.scsiStatus = status;
        request.lowLevelStatus = result ? 0 : 5;
        KeepSCSIAnswer(handle, request, result);
    };
    std::vector<std::uint8_t> page(36, 0x44);
    keep(firstDiskHandle, {0x12, 0, 0, 0, 36, 0}, page, std::vector<std::uint8_t>(32, 0), 0, true);
    ScsiRead stateless(firstDiskHandle, {0x12, 0, 0, 0, 36, 0}, 36);
    ASSERT_TRUE(stateless.Send(false, false));
    EXPECT_EQ(1u, DriveCommands(firstDisk));

    EnableCacheFor(firstDiskHandle);
    keep(firstDiskHandle, {0x12, 0, 0, 0, 36, 0}, page, std::vector<std::uint8_t>(32, 0), 0, true);
    keep(firstDiskHandle, {0x12, 0, 0, 0, 36, 0}, std::vector<std::uint8_t>(36, 0x55), std::vector<std::uint8_t>(32, 0),
         0, true);  // one kept already stays
    keep(firstDiskHandle, {0x12, 1, 0x80, 0, 36, 0}, page, std::vector<std::uint8_t>(32, 0), 0, false);
    keep(firstDiskHandle, {0x12, 1, 0x83, 0, 36, 0}, page, Sim::FixedSense(0x02, 0x04, 0x01), 0x02, true);
    ScsiRead kept(firstDiskHandle, {0x12, 0, 0, 0, 36, 0}, 36);
    ASSERT_TRUE(kept.Send(false, false));
    EXPECT_EQ(page, kept.data);
    EXPECT_EQ(1u, DriveCommands(firstDisk));
    for (const std::uint8_t code : {0x80, 0x83}) {
        ScsiRead sent(firstDiskHandle, {0x12, 1, code, 0, 36, 0}, 36);
        sent.Send(false, false);
    }
    EXPECT_EQ(3u, DriveCommands(firstDisk));
}

// Volume discovery reads each disk's page list, serial number and
// identification pages itself; in a report operation (a state for every
// device) the cache keeps those answers for the volume, so the reader of
// the disk behind it asks the disk only what discovery did not, with the
// longer allocations it asks for.
TEST_F(CommandCacheTest, VolumeDiscoverysReadsAnswerTheReaderOfTheDisk)
{
    const std::string function = "/sys/devices/pci0000:00/0000:05:00.0";
    sim.Tree().AddFile(function + "/host0/scsi_host/host0/proc_name", "sim\n");
    Sim::BlockDevice block;
    block.name = "sdb";
    block.sectors = 1000;
    Sim::AddBlockDevice(sim.Tree(), Sim::AddScsiDevice(sim.Tree(), function + "/host0", Sim::ScsiUnit{}), block);
    Sim::VpdData pages;
    pages.serial = "VOLSERIAL01";
    pages.naa.assign(16, 0x5A);
    auto disk = std::make_shared<Sim::BlockNode>(pages);
    sim.AddDeviceNode("/dev/sdb", disk);
    Core::SysMod::DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_BASE_ID] = function;
    fields[Core::SysMod::DEVICE_INFO_DRIVER_ID] = "simx";
    fields[Core::SysMod::DEVICE_INFO_DEVICE_TYPE] = "DUMB_HBA";
    fields[Core::SysMod::DEVICE_INFO_PCI_DEVICE_CLASS] = "010700";
    const std::string adapter = Core::SysMod::toDeviceInfo(fields);
    EnableCacheFor(adapter);
    SetStateForEveryDevice(true);

    Common::list<std::string> volumes;
    ProcessStorageVolumeIterator(adapter, volumes);
    ASSERT_EQ(1u, volumes.size());
    const std::string volume = *volumes.begin();
    ASSERT_EQ(3u, disk->Commands().size());  // pages 00h, 80h and 83h
    ScsiRead list(volume, {0x12, 1, 0x00, 0, 0x60, 0}, 0x60);
    ScsiRead identification(volume, {0x12, 1, 0x83, 0, 0x9D, 0}, 0x9D);
    ScsiRead serial(volume, {0x12, 1, 0x80, 0, 0xFF, 0}, 0xFF);
    for (ScsiRead* read : {&list, &identification, &serial}) {
        EXPECT_TRUE(read->Send(false, false));
    }
    EXPECT_EQ(3u, disk->Commands().size());
    EXPECT_EQ("VOLSERIAL01", std::string(serial.data.begin() + 4, serial.data.begin() + 15));
    EXPECT_EQ(0x5A, identification.data[8]);
    ScsiRead standard(volume, {0x12, 0, 0, 0, 0x60, 0}, 0x60);
    EXPECT_TRUE(standard.Send(false, false));
    EXPECT_EQ(4u, disk->Commands().size());
    // The list again comes from the cache: nothing is read again.
    ProcessStorageVolumeIterator(adapter, volumes);
    EXPECT_EQ(4u, disk->Commands().size());
}

TEST_F(CommandCacheTest, DeviceStatesFollowTheSwitchAndTheirFlags)
{
    const std::string unknown = CommandTest::DeviceInfoWithBase("/sys/devices/other", {"/dev/sg9", 5, "", "", ""});
    // No state: the per-device calls change nothing.
    SetCacheStateForDevice(unknown, true);
    ClearCacheContentsForDevice(unknown);
    EXPECT_FALSE(IsValidDeviceHandle(unknown));
    EXPECT_FALSE(GetCacheStateForDevice(unknown));

    // A state takes the default flag when it is created, and keeps it.
    SetDefaultCacheFlag(false);
    InsertCacheState(unknown);
    EXPECT_TRUE(IsValidDeviceHandle(unknown));
    EXPECT_FALSE(GetCacheStateForDevice(unknown));
    SetDefaultCacheFlag(true);
    InsertCacheState(unknown);
    EXPECT_FALSE(GetCacheStateForDevice(unknown));

    // Switching a device off empties it; clearing keeps the flag.
    BmicRead read(0x11, 64);
    ASSERT_TRUE(ProcessBMICCommand(controllerHandle, read.request, false, false));
    ClearCacheContentsForDevice(controllerHandle);
    EXPECT_FALSE(GetCacheHasContentsForDevice(controllerHandle));
    EXPECT_TRUE(GetCacheStateForDevice(controllerHandle));
    ASSERT_TRUE(ProcessBMICCommand(controllerHandle, read.request, false, false));
    SetCacheStateForDevice(controllerHandle, false);
    EXPECT_FALSE(GetCacheHasContentsForDevice(controllerHandle));
    EXPECT_FALSE(GetCacheStateForDevice(controllerHandle));

    // Setting the switch to the value it has keeps the states; off while
    // off only clears the default flag; a change drops every state.
    SetCommandCacheState(true);
    EXPECT_TRUE(IsValidDeviceHandle(controllerHandle));
    SetCommandCacheState(false);
    EXPECT_FALSE(IsValidDeviceHandle(controllerHandle));
    SetDefaultCacheFlag(true);
    SetCommandCacheState(false);
    EXPECT_FALSE(GetDefaultCacheFlag());
    EXPECT_FALSE(GetCommandCacheState());
}

}  // namespace

namespace {

// One thread's console notify and another's pass-through meet in the cache:
// the lock keeps its tables whole, and is not held while a request is at
// the controller, so a read that waits there does not hold up a write.
TEST_F(CommandCacheTest, ThreadsShareTheCacheWithoutBlockingEachOther)
{
    std::atomic<bool> written{false};
    bool writeArrivedWhileReading = false;
    controller->SetOpcodeHandler(0x99, [&](const Sim::BmicCommand&, const Sim::ScsiCommand& command) {
        Sim::WithDeviceLocksReleased([&] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!written && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        writeArrivedWhileReading = written;
        Sim::ScsiReply reply;
        reply.data.assign(command.transferLength, 0);
        return reply;
    });
    std::thread reader([&] {
        BmicRead waiting(0x99, 64);
        ProcessBMICCommand(controllerHandle, waiting.request, false, true);
    });
    while (controller->Count({0x99, 0, 0}) == 0) {
        std::this_thread::yield();
    }
    BmicRead write(0x98, 64);
    write.request.transferType = TRANSFER_TYPE_OUT;
    EXPECT_TRUE(ProcessBMICCommand(controllerHandle, write.request, false, false));
    written = true;
    reader.join();
    EXPECT_TRUE(writeArrivedWhileReading);

    // Stored reads and emptying writes at once, many times over.
    std::thread readers([&] {
        for (unsigned n = 0; n < 3000; ++n) {
            BmicRead read(static_cast<std::uint8_t>(0x11 + n % 32), 64);
            ProcessBMICCommand(controllerHandle, read.request, false, false);
        }
    });
    for (unsigned n = 0; n < 3000; ++n) {
        BmicRead emptying(0x27, 64);
        emptying.request.transferType = TRANSFER_TYPE_NONE;
        ProcessBMICCommand(controllerHandle, emptying.request, false, false);
        GetCacheHasContentsForDevice(controllerHandle);
    }
    readers.join();
}

}  // namespace
