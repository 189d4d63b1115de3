#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "command/SimulatedDevices.h"
#include "command/firmware/NVMEFirmwareCommit.h"
#include "command/firmware/NVMEFirmwareDownload.h"
#include "command/nvme/NVMEGetLogPage.h"
#include "command/nvme/NVMEIdentify.h"
#include "command/nvme/NVMEStructures.h"
#include "sim/drivers/Bytes.h"

namespace NvmeCommandTest {

using CommandTest::NvmeTarget;

namespace {

using HealthLog = NVMEGetLogPage<_NVM_GET_LOG_PAGE_SMART_HEALTH_INFORMATION_LOG_ENTRY, 2u>;

// A field of an admin command as the driver received it.
std::uint64_t Field(const std::vector<std::uint8_t>& command, std::size_t offset, std::size_t count = 4)
{
    return Sim::GetLE(command.data(), offset, count);
}

TEST(NvmeIdentify, ControllerAndNamespace)
{
    NvmeTarget nvme;
    nvme.controller->AddNamespace(1, 0x1000);
    NVMEIdentifyController controller;
    NVMEIdentifyNamespace ns;
    ASSERT_TRUE(controller(nvme.device));
    ASSERT_TRUE(ns(nvme.device));
    const auto& commands = nvme.controller->AdminCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0][0], 0x06);
    EXPECT_EQ(Field(commands[0], 4), 0u);  // namespace
    EXPECT_EQ(Field(commands[0], 40), 1u);  // CNS
    EXPECT_EQ(Field(commands[0], 36), 4096u);
    EXPECT_EQ(Field(commands[0], 24, 8), reinterpret_cast<std::uintptr_t>(controller.result().get()));
    EXPECT_EQ(Field(commands[1], 4), 1u);
    EXPECT_EQ(Field(commands[1], 40), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(controller.result().get()) + 4, 11), "SIMNVME0001");
    EXPECT_EQ(Sim::GetLE(ns.result().get(), 0, 8), 0x1000u);
    EXPECT_EQ(controller.Request().transferType, Interface::SysMod::Command::TRANSFER_TYPE_IN);
}

TEST(NvmeIdentify, NothingArrivedKeepsTheFill)
{
    NvmeTarget nvme;
    nvme.controller->FailNext(1, EIO);
    NVMEIdentifyController controller;
    EXPECT_FALSE(controller(nvme.device));
    EXPECT_EQ(controller.i32LowLevelStatus(), EIO);
    const unsigned char* data = controller.result().get();
    EXPECT_TRUE(std::all_of(data, data + 4096, [](unsigned char b) { return b == 0x55; }));
    // The next send starts from a clear status.
    EXPECT_TRUE(controller(nvme.device));
    EXPECT_EQ(controller.i32LowLevelStatus(), 0);
    EXPECT_EQ(controller.wCommandStatus(), 0);
}

TEST(NvmeIdentify, ACopiedCommandSendsItsOwnBuffer)
{
    NvmeTarget nvme;
    NVMEIdentifyController original;
    NVMEIdentifyController copy = original;
    ASSERT_TRUE(copy(nvme.device));
    EXPECT_EQ(Field(nvme.controller->AdminCommands()[0], 24, 8), reinterpret_cast<std::uintptr_t>(copy.result().get()));
    EXPECT_EQ(original.result().get()[4], 0x55);
    EXPECT_EQ(copy.result().get()[4], 'S');
}

TEST(NvmeLogPage, ReadsTheHealthLog)
{
    NvmeTarget nvme;
    std::vector<std::uint8_t> log(512, 0);
    log[0] = 0x02;  // critical warning
    log[1] = 0x3A;  // composite temperature, kelvin
    log[2] = 0x01;
    log[5] = 17;    // percentage used
    nvme.controller->SetHealthLog(log);
    HealthLog health;
    ASSERT_TRUE(health(nvme.device));
    const auto& command = nvme.controller->AdminCommands()[0];
    EXPECT_EQ(command[0], 0x02);
    EXPECT_EQ(Field(command, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Field(command, 40), 0x007F0002u);
    EXPECT_EQ(Field(command, 36), 512u);
    EXPECT_EQ(health.result()->bCriticalWarning, 0x02);
    EXPECT_EQ(std::uint16_t{health.result()->wCompositeTemperature}, 0x013A);
    EXPECT_EQ(health.result()->bPercentageUsed, 17);
}

TEST(NvmeFirmware, DownloadInPiecesOfDwords)
{
    struct Case {
        std::uint32_t dwords;
        std::uint32_t chunk;
        std::vector<std::uint32_t> cdw10;
        std::vector<std::uint32_t> cdw11;
    } const cases[] = {
        {2500, 1024, {1023, 1023, 451}, {0, 1024, 2048}},
        {2048, 1024, {1023, 1023}, {0, 1024}},
        {10, 1024, {9}, {0}},
        {0, 1024, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwords);
        NvmeTarget nvme;
        std::vector<std::uint8_t> image(std::size_t{c.dwords} * 4);
        for (std::size_t i = 0; i < image.size(); ++i) {
            image[i] = static_cast<std::uint8_t>(i * 31);
        }
        NVMEFirmwareDownload download(image.data(), c.dwords, c.chunk);
        EXPECT_TRUE(download(nvme.device));
        std::vector<std::uint32_t> cdw10, cdw11;
        for (const auto& command : nvme.controller->AdminCommands()) {
            EXPECT_EQ(command[0], 0x11);
            cdw10.push_back(static_cast<std::uint32_t>(Field(command, 40)));
            cdw11.push_back(static_cast<std::uint32_t>(Field(command, 44)));
        }
        EXPECT_EQ(cdw10, c.cdw10);
        EXPECT_EQ(cdw11, c.cdw11);
        EXPECT_EQ(nvme.controller->Download().Image(), image);
        EXPECT_EQ(download.Request().timeout, 0u);
    }
}

TEST(NvmeFirmware, ARefusedPieceEndsTheDownload)
{
    NvmeTarget nvme;
    nvme.controller->QueueStatus(0);
    nvme.controller->QueueStatus(0x0107);  // command specific: invalid firmware image
    std::vector<std::uint8_t> image(2500 * 4, 0xA5);
    NVMEFirmwareDownload download(image.data(), 2500, 1024);
    EXPECT_FALSE(download(nvme.device));
    EXPECT_EQ(nvme.controller->AdminCommands().size(), 2u);
    EXPECT_EQ(download.wCommandStatus(), 0x0107);
    EXPECT_EQ(download.wProtocolStatus(), 0x0107);

    NVMEFirmwareDownload noChunk(image.data(), 2500, 0);
    EXPECT_FALSE(noChunk(nvme.device));
    EXPECT_EQ(nvme.controller->AdminCommands().size(), 2u);
}

TEST(NvmeFirmware, CommitCarriesSlotActionAndTimeout)
{
    struct Case {
        std::uint32_t action;
        std::uint8_t slot;
        std::uint32_t cdw10;
    } const cases[] = {{3, 2, 0x1A}, {0x100, 2, 0x02}, {1, 9, 0x09}, {2, 7, 0x17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        NvmeTarget nvme;
        NVMEFirmwareCommit commit(static_cast<NVMEFirmwareCommit::EnFirmwareCommitAction>(c.action), c.slot, 60);
        EXPECT_TRUE(commit(nvme.device));
        const auto& command = nvme.controller->AdminCommands().at(0);
        EXPECT_EQ(command[0], 0x10);
        EXPECT_EQ(Field(command, 40), c.cdw10);
        EXPECT_EQ(commit.Request().timeout, 60u);
        EXPECT_EQ(commit.Request().transferType, Interface::SysMod::Command::TRANSFER_TYPE_NONE);
    }
}

}  // namespace

}  // namespace NvmeCommandTest
