// The forwarding platform passes on even the calls the seam answers by
// default: a forwarder that fell back on the default would still build, and
// silently lose the entries' types, the inner platform's wakeups and its
// descriptor limit.

#include <dirent.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/threads/Wakeup.h"
#include "sim/platform/ForwardingPlatform.h"
#include "sim/platform/SimulatedPlatform.h"

namespace ForwardingPlatformTest {

namespace {

using Entries = std::vector<Core::SysMod::Platform::DirectoryEntry>;

// A platform below that ends every wait at once, as a woken one does.
class WakingPlatform final : public Sim::ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    bool SleepUntilWoken(const Common::Synchronization::Wakeup&, std::uint32_t milliseconds) override
    {
        waits.push_back(milliseconds);
        return true;
    }

    std::vector<std::uint32_t> waits;
};

TEST(ForwardingPlatform, PassesOnTheCallsTheSeamAnswersByDefault)
{
    Sim::SimulatedPlatform sim;
    sim.Tree().AddFile("/t/file", "x");
    sim.Tree().AddDirectory("/t/folder");
    sim.Tree().AddSymlink("/t/link", "/t/file");
    WakingPlatform waking(sim);
    Core::SysMod::Platform& below = waking;  // as a platform: a forwarder is not copied
    Sim::ForwardingPlatform forwarding(below);

    Entries entries;
    ASSERT_TRUE(forwarding.ListDirectoryEntries("/t", entries));
    ASSERT_EQ(3u, entries.size());
    for (const auto& entry : entries) {
        const unsigned char expected = entry.name == "file" ? DT_REG : entry.name == "folder" ? DT_DIR : DT_LNK;
        EXPECT_EQ(expected, entry.type) << entry.name;
    }

    const Common::Synchronization::Wakeup wakeup;  // never set
    sim.ClearSleeps();
    EXPECT_TRUE(forwarding.SleepUntilWoken(wakeup, 500));
    EXPECT_EQ(std::vector<std::uint32_t>{500}, waking.waits);
    EXPECT_TRUE(sim.Sleeps().empty());

    sim.SetDescriptorLimits(100, 300);
    EXPECT_EQ(200, forwarding.DescriptorLimit(200));
    EXPECT_EQ(200, sim.DescriptorLimit(0));
}

}  // namespace

}  // namespace ForwardingPlatformTest
