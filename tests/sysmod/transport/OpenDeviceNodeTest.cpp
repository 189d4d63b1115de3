#include <fcntl.h>

#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/transport/DeviceNodeRun.h"
#include "sysmod/transport/SendIOCTL.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace OpenDeviceNodeTest {

using Core::SysMod::DeviceInfoArray;
using Core::SysMod::OpenDeviceNode;

namespace {

class OpenDeviceNodeTest : public ::testing::Test {
protected:
    Sim::SimulatedPlatform sim;
};

TEST_F(OpenDeviceNodeTest, CsmiMarkerNamesTheAdapterAndIsCutFromThePath)
{
    auto control = std::make_shared<Sim::Device>();
    sim.AddDeviceNode("/dev/mpt2ctl", control);
    {
        OpenDeviceNode node("/dev/mpt2ctl:CSMIDEVID:3", false);
        EXPECT_TRUE(node.isOpen());
        EXPECT_EQ(3, node.CSMIDeviceID());
        EXPECT_EQ(0u, node.errorCode());
        EXPECT_TRUE(node.baseID().empty());
        EXPECT_TRUE(node.protocolType().empty());
    }
    OpenDeviceNode plain("/dev/mpt2ctl", false);
    EXPECT_EQ(-1, plain.CSMIDeviceID());

    const auto opens = sim.Opens();
    ASSERT_EQ(2u, opens.size());
    EXPECT_EQ("/dev/mpt2ctl", opens[0].path);
    EXPECT_EQ(O_RDWR, opens[0].flags);
}

TEST_F(OpenDeviceNodeTest, BsgFlagFollowsThePath)
{
    const struct {
        const char* path;
        bool bsg;
    } cases[] = {
        {"/dev/bsg/0:0:0:0", true},
        {"/dev/bsg", true},
        {"/dev/sg0", false},
        {"/dev/tlrix/c0d0", false},
        {"/dev/bsg/1:0:0:0:CSMIDEVID:2", true},
    };
    for (const auto& c : cases) {
        OpenDeviceNode node(c.path, false);
        EXPECT_EQ(c.bsg, node.isBSGNode()) << c.path;
    }
}

TEST_F(OpenDeviceNodeTest, ArrayFormCopiesIdentityAndOpensVolumesNonBlocking)
{
    auto disk = std::make_shared<Sim::Device>();
    sim.AddDeviceNode("/dev/sda", disk);
    DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_BASE_ID] = "/sys/devices/pci0000:00/0000:03:00.0";
    fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/sda";
    fields[Core::SysMod::DEVICE_INFO_PROTOCOL_TYPE] = "5";

    {
        OpenDeviceNode node(fields, true);
        ASSERT_TRUE(node.isOpen());
        EXPECT_EQ("/sys/devices/pci0000:00/0000:03:00.0", node.baseID());
        EXPECT_EQ("5", node.protocolType());
        EXPECT_EQ(O_RDONLY | O_NONBLOCK, disk->LastOpenFlags());
    }
    {
        OpenDeviceNode node(fields, false);
        EXPECT_EQ(O_RDWR, disk->LastOpenFlags());
    }
    {
        OpenDeviceNode node("/dev/sda", true);
        EXPECT_EQ(O_RDONLY, disk->LastOpenFlags());
    }
    EXPECT_EQ(3u, disk->Opens());
    EXPECT_EQ(3u, disk->Closes());
    EXPECT_EQ(0u, sim.OpenDeviceDescriptors());
}

TEST_F(OpenDeviceNodeTest, FailedOpenKeepsErrnoAndNeverCloses)
{
    auto busy = std::make_shared<Sim::Device>();
    busy->FailOpen(EBUSY);
    sim.AddDeviceNode("/dev/sg1", busy);
    sim.AddDeviceNode("/dev/sg2", nullptr);  // node without a device
    const struct {
        const char* path;
        std::uint32_t error;
    } cases[] = {
        {"/dev/missing", ENOENT},
        {"/dev/sg1", EBUSY},
        {"/dev/sg2", ENXIO},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        {
            OpenDeviceNode node(c.path, false);
            EXPECT_FALSE(node.isOpen()) << c.path;
            EXPECT_EQ(-1, node.descriptor());
            EXPECT_EQ(c.error, node.errorCode()) << c.path;
        }
        EXPECT_TRUE(sim.Closes().empty()) << c.path;
    }
    EXPECT_EQ(0u, busy->Opens());
}

// Inside a run of commands a node is opened once, for every command that
// needs it with the same flags, and closed when the run ends.
TEST_F(OpenDeviceNodeTest, ARunKeepsEachNodeOpenUntilItEnds)
{
    using Core::SysMod::DeviceNodeRun;
    auto device = std::make_shared<Sim::Device>();
    sim.AddDeviceNode("/dev/sg1", device);
    DeviceNodeRun::Begin();
    DeviceNodeRun::Begin();  // runs nest
    int first = -1;
    {
        OpenDeviceNode node("/dev/sg1", false);
        ASSERT_TRUE(node.isOpen());
        first = node.descriptor();
        OpenDeviceNode again("/dev/sg1", false);  // held twice at once
        EXPECT_EQ(first, again.descriptor());
    }
    {
        OpenDeviceNode node("/dev/sg1", false);
        EXPECT_EQ(first, node.descriptor());
        OpenDeviceNode readOnly("/dev/sg1", true);
        EXPECT_NE(first, readOnly.descriptor());
    }
    EXPECT_EQ(2u, sim.Opens().size());
    DeviceNodeRun::End();
    EXPECT_TRUE(sim.Closes().empty());
    DeviceNodeRun::End();
    EXPECT_EQ(2u, sim.Closes().size());
    EXPECT_EQ(0u, sim.OpenDeviceDescriptors());
    EXPECT_EQ(0u, DeviceNodeRun::KeptCount());
    {
        OpenDeviceNode outside("/dev/sg1", false);
    }
    EXPECT_EQ(3u, sim.Opens().size());
    EXPECT_EQ(3u, sim.Closes().size());
}

// A device reported gone is opened again by the next command, and no more
// than the run's limit of idle nodes stays open.
TEST_F(OpenDeviceNodeTest, ARunReopensAGoneDeviceAndKeepsItsLimit)
{
    using Core::SysMod::DeviceNodeRun;
    auto device = std::make_shared<Sim::Device>();
    sim.AddDeviceNode("/dev/sg1", device);
    DeviceNodeRun::Begin();
    device->FailNext(1, ENODEV);
    {
        OpenDeviceNode node("/dev/sg1", false);
        std::uint32_t error = 0;
        EXPECT_FALSE(Core::SysMod::SendIOCTL(node.descriptor(), 0x2285, nullptr, error, 1));
        EXPECT_EQ(static_cast<std::uint32_t>(ENODEV), error);
    }
    EXPECT_EQ(1u, sim.Closes().size());
    {
        OpenDeviceNode node("/dev/sg1", false);
        EXPECT_TRUE(node.isOpen());
    }
    EXPECT_EQ(2u, sim.Opens().size());

    for (std::size_t index = 0; index <= DeviceNodeRun::MAX_KEPT; ++index) {
        const std::string path = "/dev/many" + std::to_string(index);
        sim.AddDeviceNode(path, std::make_shared<Sim::Device>());
        OpenDeviceNode node(path, false);
        EXPECT_TRUE(node.isOpen());
    }
    EXPECT_EQ(DeviceNodeRun::MAX_KEPT, DeviceNodeRun::KeptCount());
    DeviceNodeRun::End();
    EXPECT_EQ(0u, sim.OpenDeviceDescriptors());
}

// Inside a run a node that does not exist is looked for once: the commands
// after it get the same answer without an open. A node that exists but
// refuses the open is asked each time, and after the run, or once the
// program made the node, the missing one is looked for again.
TEST_F(OpenDeviceNodeTest, ARunLooksForAMissingNodeOnce)
{
    using Core::SysMod::DeviceNodeRun;
    auto busy = std::make_shared<Sim::Device>();
    busy->FailOpen(EBUSY);
    sim.AddDeviceNode("/dev/sg1", busy);
    const auto opensOf = [this](const std::string& path) {
        std::size_t count = 0;
        for (const Sim::OpenRecord& open : sim.Opens()) {
            count += open.path == path ? 1 : 0;
        }
        return count;
    };
    DeviceNodeRun::Begin();
    for (int command = 0; command < 3; ++command) {
        OpenDeviceNode missing("/dev/nvme0n1", true);
        EXPECT_FALSE(missing.isOpen());
        EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), missing.errorCode()) << command;
        OpenDeviceNode refused("/dev/sg1", false);
        EXPECT_EQ(static_cast<std::uint32_t>(EBUSY), refused.errorCode()) << command;
    }
    EXPECT_EQ(1u, opensOf("/dev/nvme0n1"));
    EXPECT_EQ(3u, opensOf("/dev/sg1"));
    sim.AddDeviceNode("/dev/nvme0n1", std::make_shared<Sim::Device>());
    DeviceNodeRun::NodeMade("/dev/nvme0n1");
    {
        OpenDeviceNode made("/dev/nvme0n1", true);
        EXPECT_TRUE(made.isOpen());
    }
    {
        OpenDeviceNode other("/dev/nvme1n1", true);
        OpenDeviceNode again("/dev/nvme1n1", true);
    }
    EXPECT_EQ(1u, opensOf("/dev/nvme1n1"));
    DeviceNodeRun::End();
    {
        OpenDeviceNode after("/dev/nvme1n1", true);
        EXPECT_FALSE(after.isOpen());
    }
    EXPECT_EQ(2u, opensOf("/dev/nvme1n1"));
}

}  // namespace

}  // namespace OpenDeviceNodeTest
