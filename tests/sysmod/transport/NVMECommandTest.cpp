/*
 * Builds IDENTIFY requests, sends them with SendNVMECommand to a simulated controller behind
 * /dev/nvme0, and checks both what the driver received and what the caller gets back. The fixture
 * owns the data buffer, and a request carries only its address, so the buffer must stay in place
 * until the answer has been read. Outcomes are set up on the controller before the send, since
 * they apply to the next command or open. A failed send leaves its reason in lowLevelStatus or
 * nvmeStatus, depending on the kind of status.
 */
#include <cerrno>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/drivers/Bytes.h"
#include "sim/drivers/NvmeDevice.h"
#include "sim/platform/LogCapture.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/transport/CommandEntryPoints.h"

namespace NVMECommandTest {

using namespace Interface::SysMod::Command;

namespace {

class NVMECommandTest : public ::testing::Test {
protected:
    NVMECommandTest()
    {
        // IDENTIFY for namespace 1 returns this size in its first 8 bytes; namespace 7, used
        // further down, is left out on purpose.
        controller->AddNamespace(1, 0x200000);
        sim.AddDeviceNode("/dev/nvme0", controller);
    }

    // IDENTIFY with the given CNS, the data address and length in the words
    // as the command layer writes them.
    NVMERequest Identify(std::uint32_t cns, std::uint32_t namespaceId)
    {
        NVMERequest request;
        request.transferType = TRANSFER_TYPE_IN;
        request.adminCommand[0] = 0x06;
        request.adminCommand[1] = namespaceId;
        // The 64-bit address is split over two words, low half in word 6 and high half in word 7.
        // Word 9 is the length in bytes, 4096, and word 10 selects the structure to return.
        const auto address = reinterpret_cast<std::uintptr_t>(data.data());
        request.adminCommand[6] = static_cast<std::uint32_t>(address);
        request.adminCommand[7] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32);
        request.adminCommand[9] = static_cast<std::uint32_t>(data.size());
        request.adminCommand[10] = cns;
        request.data = data.data();
        request.dataLength = static_cast<std::uint32_t>(data.size());
        return request;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::NvmeDevice> controller = std::make_shared<Sim::NvmeDevice>();
    const std::string device = [] {
        Core::SysMod::DeviceInfoArray fields;
        fields[Core::SysMod::DEVICE_INFO_NODE] = std::string("/dev/nvme0");
        fields[Core::SysMod::DEVICE_INFO_DRIVER_ID] = std::string("nvme");
        fields[Core::SysMod::DEVICE_INFO_DRIVER_VERSION] = std::string("1.0");
        fields[Core::SysMod::DEVICE_INFO_SLOT] = std::string("S:3");
        fields[Core::SysMod::DEVICE_INFO_PROTOCOL_TYPE] = std::string("5");
        return Core::SysMod::toDeviceInfo(fields);
    }();
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(4096, 0);
};

TEST_F(NVMECommandTest, IdentifyReachesTheDriverAsTheAdminRecord)
{
    NVMERequest request = Identify(1, 0);
    ASSERT_TRUE(SendNVMECommand(device, request));
    EXPECT_EQ(0u, request.lowLevelStatus);
    EXPECT_EQ("SIMNVME0001", std::string(data.begin() + 4, data.begin() + 15));

    // The 16 words are the first 64 bytes of the 72-byte record; time-out
    // and result are 0.
    const std::vector<std::uint8_t> record = controller->Commands().back();
    ASSERT_EQ(72u, record.size());
    // Word n sits at byte 4 * n in little-endian order, so word 10, the CNS, is read from bytes 40
    // to 43.
    for (std::size_t word = 0; word < 16; ++word) {
        EXPECT_EQ(request.adminCommand[word], Sim::GetLE(record.data(), 4 * word, 4)) << word;
    }
    EXPECT_EQ(0u, Sim::GetLE(record.data(), 64, 8));

    // CNS 0 asks for the namespace instead of the controller. The answer overwrites the previous
    // one in the same buffer, and its first 8 bytes are the namespace size.
    request = Identify(0, 1);
    ASSERT_TRUE(SendNVMECommand(device, request));
    EXPECT_EQ(0x200000u, Sim::GetLE(data.data(), 0, 8));
}

TEST_F(NVMECommandTest, StatusesAndErrors)
{
    struct Case {
        int result;  // what the driver's ioctl answers: NVMe status or -errno
        std::uint32_t lowLevelStatus;
        std::uint16_t nvmeStatus;
    } const cases[] = {
        {0x0281, 0, 0x0281},       // media error (type 2): the NVMe status
        {0x0102, 0, 0x0102},       // command specific (type 1)
        {0x0002, 2, 0xBEEF},       // generic: stays a low-level status
        {0x0400, 0x400, 0xBEEF},   // status code type 4: stays a low-level status
        {0x0800, 0, 0xBEEF},       // outside the status bits: success
        {-ENOTTY, ENOTTY, 0xBEEF},
    };
    // A negative result becomes a failed ioctl with the positive errno; the others are returned by
    // an ioctl that itself succeeds.
    for (const Case& c : cases) {
        if (c.result < 0) {
            controller->FailNext(1, -c.result);
        } else {
            controller->ReturnNext(c.result);
        }
        NVMERequest request = Identify(1, 0);
        // The preset marks the field as untouched: it has to survive wherever the status belongs
        // in lowLevelStatus, and on success. For 0x0281 the type bits give 2, so the field is
        // replaced; for 0x0400 they give 4 and 0xBEEF stays.
        request.nvmeStatus = 0xBEEF;
        EXPECT_EQ(c.result == 0x0800, SendNVMECommand(device, request)) << c.result;
        EXPECT_EQ(c.lowLevelStatus, request.lowLevelStatus) << c.result;
        EXPECT_EQ(c.nvmeStatus, request.nvmeStatus) << c.result;
    }

    // A namespace the controller does not have: a generic status.
    NVMERequest request = Identify(0, 7);
    EXPECT_FALSE(SendNVMECommand(device, request));
    EXPECT_EQ(0x0Bu, request.lowLevelStatus);
}

TEST_F(NVMECommandTest, FailureIsLoggedWithTheDevice)
{
    Sim::LogCapture capture(0x100);
    // The node fails to open, so the errno comes from the open and not from a command. The log
    // line must still name the driver, version, node and slot taken from the device string.
    controller->FailOpen(ENODEV);
    NVMERequest request = Identify(1, 0);
    EXPECT_FALSE(SendNVMECommand(device, request));
    EXPECT_EQ(static_cast<std::uint32_t>(ENODEV), request.lowLevelStatus);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_EQ("SendNVMECommandEx failed for SPID_Driver_ID \"nvme\" version \"1.0\", device file \"/dev/nvme0\", "
              "slot \"S:3\"",
              capture.Lines().back());
}

}  // namespace

}  // namespace NVMECommandTest
