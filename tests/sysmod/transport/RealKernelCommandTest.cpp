// Runs one read-only identification command through the real system-access
// seam against this machine's own devices, when it has any: INQUIRY on a
// SCSI generic node, IDENTIFY CONTROLLER on an NVMe controller node. The
// command must either succeed with a plausible answer or fail cleanly
// with a reason.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sysmod/CommandTestSupport.h"
#include "sysmod/Platform.h"
#include "sysmod/transport/CommandEntryPoints.h"

namespace RealKernelCommandTest {

using namespace Interface::SysMod::Command;

namespace {

// The first node in /dev whose name is `prefix` followed by digits only.
std::string FirstNode(const std::string& prefix)
{
    std::vector<std::string> names;
    if (!Core::SysMod::Platform::Current().ListDirectory("/dev", names)) {
        return "";
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            return "/dev/" + name;
        }
    }
    return "";
}

TEST(RealKernelCommand, InquiryOnAScsiGenericNode)
{
    const std::string node = FirstNode("sg");
    if (node.empty()) {
        GTEST_SKIP() << "no /dev/sg* node on this machine";
    }
    std::uint8_t cdb[6] = {0x12, 0, 0, 0, 96, 0};
    std::vector<std::uint8_t> data(96, 0);
    std::uint8_t sense[32] = {};
    SCSIRequest request;
    request.transferType = TRANSFER_TYPE_IN;
    request.timeout = 10;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.data = data.data();
    request.dataLength = static_cast<std::uint32_t>(data.size());
    request.sense = sense;
    request.senseLength = sizeof sense;
    if (SendSCSICommand(CommandTest::DeviceInfo({node, 5, "", "", "DUMB_HBA"}), request)) {
        EXPECT_EQ(96u, request.dataLength);
        if (request.scsiStatus == 0) {
            EXPECT_NE(0, data[4]) << node << ": an INQUIRY answer has an additional length";
        }
    } else {
        EXPECT_NE(0u, request.lowLevelStatus) << node << ": a failure carries its reason";
    }
}

TEST(RealKernelCommand, IdentifyOnAnNVMeController)
{
    const std::string node = FirstNode("nvme");
    if (node.empty()) {
        GTEST_SKIP() << "no /dev/nvme* controller node on this machine";
    }
    std::vector<std::uint8_t> data(4096, 0);
    NVMERequest request;
    request.transferType = TRANSFER_TYPE_IN;
    request.adminCommand[0] = 0x06;  // IDENTIFY
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data.data()));
    request.adminCommand[6] = static_cast<std::uint32_t>(address);
    request.adminCommand[7] = static_cast<std::uint32_t>(address >> 32);
    request.adminCommand[9] = static_cast<std::uint32_t>(data.size());
    request.adminCommand[10] = 1;  // the controller
    request.data = data.data();
    request.dataLength = static_cast<std::uint32_t>(data.size());
    Core::SysMod::DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_NODE] = node;
    fields[Core::SysMod::DEVICE_INFO_PROTOCOL_TYPE] = "5";
    if (SendNVMECommand(Core::SysMod::toDeviceInfo(fields), request)) {
        EXPECT_NE(0, data[0] | data[1]) << node << ": the controller reports its PCI vendor";
    } else {
        EXPECT_TRUE(request.lowLevelStatus != 0 || request.nvmeStatus != 0) << node;
    }
}

// Whatever devices the machine has: a node that is no SCSI device refuses
// SG_IO, and the refusal reaches the caller as its errno.
TEST(RealKernelCommand, NodeThatIsNoDeviceFailsCleanly)
{
    std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
    std::uint8_t data[36] = {};
    SCSIRequest request;
    request.transferType = TRANSFER_TYPE_IN;
    request.timeout = 1;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.data = data;
    request.dataLength = sizeof data;
    EXPECT_FALSE(SendSCSICommand(CommandTest::DeviceInfo({"/dev/null", 5, "", "", "DUMB_HBA"}), request));
    EXPECT_EQ(static_cast<std::uint32_t>(ENOTTY), request.lowLevelStatus);
}

}  // namespace

}  // namespace RealKernelCommandTest
