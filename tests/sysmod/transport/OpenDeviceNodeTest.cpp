#include <fcntl.h>

#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

#include "sim/platform/ForwardingPlatform.h"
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
// needs it, and closed when the run ends.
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
        OpenDeviceNode readOnly("/dev/sg1", true);  // reading: what the run keeps
        EXPECT_EQ(first, readOnly.descriptor());
    }
    EXPECT_EQ(1u, sim.Opens().size());
    DeviceNodeRun::End();
    EXPECT_TRUE(sim.Closes().empty());
    DeviceNodeRun::End();
    EXPECT_EQ(1u, sim.Closes().size());
    EXPECT_EQ(0u, sim.OpenDeviceDescriptors());
    EXPECT_EQ(0u, DeviceNodeRun::KeptCount());
    {
        OpenDeviceNode outside("/dev/sg1", false);
    }
    EXPECT_EQ(2u, sim.Opens().size());
    EXPECT_EQ(2u, sim.Closes().size());
}

// A volume opened to read by discovery serves every command that only
// reads it; one that may write opens it read/write, and that descriptor
// serves the reads after it as well. Outside a run each open is its own,
// with the flags it asks for.
TEST_F(OpenDeviceNodeTest, InARunWhatOnlyReadsTakesTheNodeWhateverItWasOpenedWith)
{
    using Core::SysMod::DeviceNodeRun;
    using Core::SysMod::NodeUse;
    auto disk = std::make_shared<Sim::Device>();
    sim.AddDeviceNode("/dev/sdb", disk);
    DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/sdb";
    DeviceNodeRun::Begin();
    int readOnly = -1;
    {
        OpenDeviceNode discovery(fields, NodeUse::READ_ONLY);
        readOnly = discovery.descriptor();
        OpenDeviceNode command(fields, NodeUse::READS);
        EXPECT_EQ(readOnly, command.descriptor());
    }
    EXPECT_EQ(O_RDONLY | O_NONBLOCK, disk->LastOpenFlags());
    int readWrite = -1;
    {
        OpenDeviceNode write(fields, NodeUse::READ_WRITE);
        readWrite = write.descriptor();
        EXPECT_NE(readOnly, readWrite);
        EXPECT_EQ(O_RDWR, disk->LastOpenFlags());
        OpenDeviceNode again(fields, NodeUse::READ_WRITE);
        EXPECT_EQ(readWrite, again.descriptor());
        OpenDeviceNode read(fields, NodeUse::READ_ONLY);
        EXPECT_EQ(readOnly, read.descriptor());  // its own flags first
    }
    EXPECT_EQ(2u, disk->Opens());
    DeviceNodeRun::End();
    EXPECT_EQ(2u, disk->Closes());
    {
        OpenDeviceNode command(fields, NodeUse::READS);
        EXPECT_EQ(O_RDWR, disk->LastOpenFlags());
    }
    EXPECT_EQ(3u, disk->Opens());
    EXPECT_EQ(0u, sim.OpenDeviceDescriptors());
}

// A device reported gone is opened again by the next command.
TEST_F(OpenDeviceNodeTest, ARunReopensAGoneDevice)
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
    DeviceNodeRun::End();
    EXPECT_EQ(0u, sim.OpenDeviceDescriptors());
}

// A run keeps as many nodes as the descriptor limit leaves it beside the
// program's reserve; reaching that, it has the limit raised as far as the
// hard limit goes, and past that closes the least recently used idle node.
// The nodes of a machine twice as large as the first limit allows are all
// kept, each opened once over several passes.
TEST_F(OpenDeviceNodeTest, ARunKeepsWhatTheDescriptorLimitAllowsRaisingIt)
{
    using Core::SysMod::DeviceNodeRun;
    constexpr long SOFT = 3 * DeviceNodeRun::RESERVED_DESCRIPTORS;
    constexpr long HARD = 8 * DeviceNodeRun::RESERVED_DESCRIPTORS;
    sim.SetDescriptorLimits(SOFT, HARD);
    const auto pathOf = [](std::size_t index) { return "/dev/disk" + std::to_string(index); };
    const std::size_t fitting = HARD - DeviceNodeRun::RESERVED_DESCRIPTORS;
    for (std::size_t index = 0; index <= fitting; ++index) {
        sim.AddDeviceNode(pathOf(index), std::make_shared<Sim::Device>());
    }
    DeviceNodeRun::Begin();
    const std::size_t twice = 2 * (SOFT - DeviceNodeRun::RESERVED_DESCRIPTORS);
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t index = 0; index < twice; ++index) {
            OpenDeviceNode node(pathOf(index), false);
            EXPECT_TRUE(node.isOpen());
        }
    }
    EXPECT_EQ(twice, sim.Opens().size());
    EXPECT_EQ(twice, DeviceNodeRun::KeptCount());
    EXPECT_EQ(2 * SOFT, sim.DescriptorLimit(0));

    // Past the hard limit the least recently used goes.
    for (std::size_t index = twice; index <= fitting; ++index) {
        OpenDeviceNode node(pathOf(index), false);
    }
    EXPECT_EQ(HARD, sim.DescriptorLimit(0));
    EXPECT_EQ(fitting, DeviceNodeRun::KeptCount());
    const std::size_t opens = sim.Opens().size();
    {
        OpenDeviceNode last(pathOf(fitting), false);
        OpenDeviceNode first(pathOf(0), false);
    }
    EXPECT_EQ(opens + 1, sim.Opens().size());
    DeviceNodeRun::End();
    EXPECT_EQ(0u, sim.OpenDeviceDescriptors());
}

// An open that finds the process out of descriptors closes the least
// recently used idle node and is tried again; with every node held it
// fails as the system said.
TEST_F(OpenDeviceNodeTest, ARunMakesRoomWhenTheProcessIsOutOfDescriptors)
{
    using Core::SysMod::DeviceNodeRun;
    // A process that may hold two descriptors, whatever its limit says.
    class Crowded : public Sim::ForwardingPlatform {
    public:
        using Sim::ForwardingPlatform::ForwardingPlatform;
        int Open(const std::string& path, int flags) override
        {
            if (m_open == 2) {
                errno = EMFILE;
                return -1;
            }
            const int descriptor = Sim::ForwardingPlatform::Open(path, flags);
            m_open += descriptor >= 0 ? 1 : 0;
            return descriptor;
        }
        int Close(int descriptor) override
        {
            --m_open;
            return Sim::ForwardingPlatform::Close(descriptor);
        }

    private:
        int m_open = 0;
    };
    for (const char* path : {"/dev/sg1", "/dev/sg2", "/dev/sg3"}) {
        sim.AddDeviceNode(path, std::make_shared<Sim::Device>());
    }
    Crowded crowded(sim);
    const Core::SysMod::ScopedPlatform installed(crowded);
    DeviceNodeRun::Begin();
    {
        OpenDeviceNode first("/dev/sg1", false);
        OpenDeviceNode second("/dev/sg2", false);
    }
    {
        OpenDeviceNode third("/dev/sg3", false);  // sg1 makes room
        EXPECT_TRUE(third.isOpen());
        OpenDeviceNode second("/dev/sg2", false);
        OpenDeviceNode first("/dev/sg1", false);  // both others held
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(static_cast<std::uint32_t>(EMFILE), first.errorCode());
    }
    EXPECT_EQ(2u, DeviceNodeRun::KeptCount());
    EXPECT_EQ(3u, sim.Opens().size());
    DeviceNodeRun::End();
    EXPECT_EQ(0u, sim.OpenDeviceDescriptors());
}

}  // namespace

}  // namespace OpenDeviceNodeTest
