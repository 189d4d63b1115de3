#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"
#include "sysmod/transport/SendIOCTL.h"

namespace SendIOCTLTest {

using Core::SysMod::OpenDeviceNode;
using Core::SysMod::SendIOCTL;

namespace {

class SendIOCTLTest : public ::testing::Test {
protected:
    SendIOCTLTest() { sim.AddDeviceNode("/dev/sg0", device); }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::Device> device = std::make_shared<Sim::Device>();
    std::uint8_t buffer[64] = {};
};

TEST_F(SendIOCTLTest, OtherErrorsEndAfterOneCall)
{
    OpenDeviceNode node("/dev/sg0", false);
    for (int cause : {EINTR, EIO, ENODEV, EINVAL}) {
        device->FailNext(1, cause);
        std::uint32_t error = 12345;
        const std::size_t before = device->RequestCount();
        EXPECT_FALSE(SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_SG_IO, buffer, error, 10));
        EXPECT_EQ(static_cast<std::uint32_t>(cause), error);
        EXPECT_EQ(before + 1, device->RequestCount());
    }
    EXPECT_TRUE(sim.Sleeps().empty());
}

TEST_F(SendIOCTLTest, BusyOnEveryCallUsesAllCallsAndBacksOff)
{
    OpenDeviceNode node("/dev/sg0", false);
    device->FailAlways(EBUSY);
    std::uint32_t error = 0;
    EXPECT_FALSE(SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_SG_IO, buffer, error, 10));
    EXPECT_EQ(static_cast<std::uint32_t>(EBUSY), error);
    EXPECT_EQ(10u, device->RequestCount(Core::SysMod::REQUEST_SG_IO));
    const std::vector<std::uint32_t> expected = {1000, 2000, 4000, 8000, 10000, 10000, 10000, 10000, 10000};
    EXPECT_EQ(expected, sim.Sleeps());
    EXPECT_EQ(65000u, sim.MonotonicMilliseconds());
}

TEST_F(SendIOCTLTest, AgainThenSuccessSleepsOnce)
{
    OpenDeviceNode node("/dev/sg0", false);
    device->FailNext(1, EAGAIN);
    device->ReturnNext(0);
    std::uint32_t error = 99;
    EXPECT_TRUE(SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_SG_IO, buffer, error, 10));
    EXPECT_EQ(0u, error);
    EXPECT_EQ(2u, device->RequestCount());
    EXPECT_EQ(std::vector<std::uint32_t>{1000}, sim.Sleeps());
}

TEST_F(SendIOCTLTest, AtLeastOneCallWhateverTheMaximum)
{
    OpenDeviceNode node("/dev/sg0", false);
    device->FailAlways(EAGAIN);
    for (std::uint64_t maximum : {0u, 1u}) {
        const std::size_t before = device->RequestCount();
        std::uint32_t error = 0;
        EXPECT_FALSE(SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_SG_IO, buffer, error, maximum));
        EXPECT_EQ(before + 1, device->RequestCount());
    }
    EXPECT_TRUE(sim.Sleeps().empty());
}

TEST_F(SendIOCTLTest, RequestCodeAndBufferReachTheDriver)
{
    OpenDeviceNode node("/dev/sg0", false);
    std::uint32_t error = 0;
    device->ReturnNext(0);
    device->ReturnNext(7);
    EXPECT_TRUE(SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_TLRIX_REGNEWD, nullptr, error, 10));
    EXPECT_TRUE(SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_TLRIX_PASSTHRU, buffer, error, 10));
    EXPECT_EQ(0u, error);
    const auto requests = device->Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(0x420Eu, requests[0].request);
    EXPECT_FALSE(requests[0].hasArgument);
    // A code with the top bit set arrives intact after sign extension.
    EXPECT_EQ(0xC058420Bu, requests[1].request);
    EXPECT_TRUE(requests[1].hasArgument);
}

TEST_F(SendIOCTLTest, BadDescriptorFails)
{
    std::uint32_t error = 0;
    EXPECT_FALSE(SendIOCTL(-1, Core::SysMod::REQUEST_SG_IO, buffer, error, 10));
    EXPECT_EQ(static_cast<std::uint32_t>(EBADF), error);
}

// The NVMe admin command reports the command's status as the ioctl result.
// Status code (bits 7..0) and status code type (bits 10..8) must both be 0.
TEST_F(SendIOCTLTest, NvmeStatusDecidesSuccess)
{
    struct Case {
        int result;
        bool success;
        std::uint32_t error;
    };
    const Case cases[] = {
        {0x000, true, 0x000},
        {0x002, false, 0x002},  // generic: invalid field
        {0x281, false, 0x281},  // media and data integrity error
        {0x400, false, 0x400},  // status code type 4: not a success
        {0x700, false, 0x700},  // vendor specific type
        {0x4000, true, 0x000},  // do-not-retry bit alone, status 0
    };
    OpenDeviceNode node("/dev/sg0", false);
    for (const Case& c : cases) {
        device->ReturnNext(c.result);
        std::uint32_t error = 12345;
        EXPECT_EQ(c.success, SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_NVME_ADMIN_CMD, buffer, error, 10))
            << std::hex << c.result;
        EXPECT_EQ(c.error, error) << std::hex << c.result;
    }
    // The same positive result of another request is a plain success.
    device->ReturnNext(0x002);
    std::uint32_t error = 1;
    EXPECT_TRUE(SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_SG_IO, buffer, error, 10));
    EXPECT_EQ(0u, error);
}

}  // namespace

}  // namespace SendIOCTLTest
