// The walker inside one walk: what it asks of the seam, and that its answers
// are those it gives outside a walk.

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/Concat.h"
#include "sim/platform/CountingPlatform.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"

namespace FileSystemSnapshotTest {

using Core::SysMod::FileSystemSnapshot;
using Core::SysMod::FileSystemWalk;
using Sim::CountingPlatform;

namespace {

// A sysfs-like tree: a bus folder of links to device folders, each with
// attribute files, a driver link and a nested host folder.
//   /sys/bus/pci/devices/0000:00:01.0 -> ../../../devices/pci0000:00/0000:00:01.0
//   /sys/devices/pci0000:00/0000:00:01.0/{class,vendor,driver,host0/scsi_host/host0/proc_name}
//   /sys/bus/pci/drivers/simdrv
class FileSystemSnapshotTest : public ::testing::Test {
protected:
    FileSystemSnapshotTest()
    {
        for (const std::string function : {"0000:00:01.0", "0000:00:02.0"}) {
            const std::string folder = "/sys/devices/pci0000:00/" + function;
            sim.Tree().AddFile(folder + "/class", "0x010700\n");
            sim.Tree().AddFile(folder + "/vendor", "0x1d2b\n");
            sim.Tree().AddSymlink(folder + "/driver", "../../../bus/pci/drivers/simdrv");
            sim.Tree().AddFile(folder + "/host0/scsi_host/host0/proc_name", "simdrv\n");
            sim.Tree().AddSymlink("/sys/bus/pci/devices/" + function, "../../../devices/pci0000:00/" + function);
        }
        sim.Tree().AddDirectory("/sys/bus/pci/drivers/simdrv");
    }

    // Adapter discovery's kind of walk, twice over: each function's folder
    // is searched before its files are read.
    static std::vector<std::string> Walk()
    {
        std::vector<std::string> seen;
        for (int pass = 0; pass < 2; ++pass) {
            Common::list<FMItem> functions;
            FMDirectory("/sys/bus/pci/devices").GetChildren(functions);
            for (FMItem& entry : functions) {
                if (!entry.isSymLink()) {
                    continue;
                }
                const std::string folder = entry.canonicalName();
                seen.push_back(folder);
                Common::list<FMItem> hosts;
                FMDirectory(folder).FindChildren("host*", hosts, true, false);
                for (const FMItem& host : hosts) {
                    seen.push_back(host.path());
                }
                seen.push_back(FMRegularFile(folder + "/class").ReadLine());
                seen.push_back(FMRegularFile(folder + "/removable").ReadLine());  // no such file
                seen.push_back(FMItem(folder + "/driver").canonicalBaseName());
            }
        }
        return seen;
    }

    Sim::SimulatedPlatform sim;
};

TEST_F(FileSystemSnapshotTest, AWalkAsksTheSeamOnceForEachThingAndAnswersAsWithout)
{
    const std::vector<std::string> without = Walk();
    CountingPlatform counted(sim);
    const Core::SysMod::ScopedPlatform scope(counted);
    std::vector<std::string> within;
    {
        const FileSystemWalk walk;
        within = Walk();
    }
    EXPECT_EQ(without, within);
    for (int kind : {CountingPlatform::FILE_READS, CountingPlatform::LISTINGS, CountingPlatform::LINKS,
                     CountingPlatform::STATS}) {
        const CountingPlatform::Figures figures = counted.Of(kind);
        EXPECT_EQ(figures.distinct.size(), figures.calls) << CountingPlatform::Name(kind);
    }
    // Paths are resolved from the walk's own answers; only links are read
    // as links, and nothing a listing told (type, absence) is stat'ed.
    EXPECT_EQ(0u, counted.Of(CountingPlatform::RESOLUTIONS).calls);
    EXPECT_EQ(0u, counted.LinksOnNonLinks());
    const auto stats = counted.Of(CountingPlatform::STATS).distinct;
    for (const std::string told : {"/sys/devices/pci0000:00/0000:00:01.0/class",
                                   "/sys/devices/pci0000:00/0000:00:01.0/removable",
                                   "/sys/devices/pci0000:00/0000:00:01.0/host0"}) {
        EXPECT_EQ(0u, stats.count(told)) << told;
    }
}

TEST_F(FileSystemSnapshotTest, PathsResolveAsRealpathResolvesThem)
{
    sim.Tree().AddFile("/r/a/file", "x");
    sim.Tree().AddSymlink("/r/relative", "a/../a");
    sim.Tree().AddSymlink("/r/absolute", "/r/a");
    sim.Tree().AddSymlink("/r/chain", "relative/../absolute");
    sim.Tree().AddSymlink("/r/a/up", "..");
    sim.Tree().AddSymlink("/r/toFile", "a/file");
    sim.Tree().AddSymlink("/r/dangling", "a/none");
    sim.Tree().AddSymlink("/r/loop1", "loop2");
    sim.Tree().AddSymlink("/r/loop2", "loop1");
    // A chain of 40 links, as many as one resolution may follow.
    for (int link = 1; link < 40; ++link) {
        sim.Tree().AddSymlink(Common::Concat({"/r/l", std::to_string(link)}),
                              Common::Concat({"l", std::to_string(link + 1)}));
    }
    sim.Tree().AddSymlink("/r/l40", "a");
    const struct {
        const char* path;
        const char* resolved;  // null: fails with `error`
        int error;
    } cases[] = {
        {"/r/a/file", "/r/a/file", 0},
        {"/r/relative/file", "/r/a/file", 0},
        {"/r/absolute/./file", "/r/a/file", 0},
        {"/r/chain/file", "/r/a/file", 0},
        {"/r/a/up/a/up//relative", "/r/a", 0},
        {"/r/toFile", "/r/a/file", 0},
        {"/r/a/../..", "/", 0},
        {"/r/dangling", nullptr, ENOENT},
        {"/r/a/missing/file", nullptr, ENOENT},
        {"/r/toFile/x", nullptr, ENOTDIR},
        {"/r/loop1", nullptr, ELOOP},
        {"/r/l1/file", "/r/a/file", 0},
        {"/r/l1/up", nullptr, ELOOP},  // one link more than the chain
    };
    // Each path alone, then (in a walk of its own) after every folder on
    // its way, as the walker resolves them: the same answers.
    for (const bool foldersFirst : {false, true}) {
        const FileSystemWalk walk;
        for (const auto& one : cases) {
            std::string resolved;
            std::string expected;
            errno = 0;
            const bool real = sim.RealPath(one.path, expected);
            if (one.error != ELOOP) {
                EXPECT_EQ(one.resolved != nullptr, real) << one.path;
            }
            const std::string path = one.path;
            for (std::size_t slash = path.find('/', 1); foldersFirst && slash != std::string::npos;
                 slash = path.find('/', slash + 1)) {
                FileSystemSnapshot::Current()->RealPath(path.substr(0, slash), resolved);
            }
            errno = 0;
            const bool found = FileSystemSnapshot::Current()->RealPath(one.path, resolved);
            if (one.resolved == nullptr) {
                EXPECT_FALSE(found) << one.path;
                EXPECT_EQ(one.error, errno) << one.path;
            } else {
                EXPECT_TRUE(found) << one.path;
                EXPECT_EQ(one.resolved, resolved) << one.path;
                EXPECT_EQ(expected, resolved) << one.path;
            }
            EXPECT_EQ(one.resolved == nullptr ? "" : one.resolved, FMItem(one.path).canonicalName()) << one.path;
        }
    }
}

TEST_F(FileSystemSnapshotTest, AWalkKeepsWhatItReadUntilItEndsOrForgets)
{
    const std::string file = "/sys/devices/pci0000:00/0000:00:01.0/vendor";
    {
        const FileSystemWalk outer;
        EXPECT_EQ("0x1d2b\n", FMRegularFile(file).ReadLine());
        sim.Tree().AddFile(file, "0x1234\n");
        {
            const FileSystemWalk inner;  // shares the outer walk's snapshot
            EXPECT_EQ("0x1d2b\n", FMRegularFile(file).ReadLine());
        }
        EXPECT_EQ("0x1d2b\n", FMRegularFile(file).ReadLine());
        Core::SysMod::ForgetFileSystemWalk();
        EXPECT_EQ("0x1234\n", FMRegularFile(file).ReadLine());
        sim.Tree().Remove(file);
        EXPECT_EQ("0x1234\n", FMRegularFile(file).ReadLine());
        {
            // What one platform showed says nothing of another.
            Sim::SimulatedPlatform other;
            other.Tree().AddFile(file, "0x5678\n");
            EXPECT_EQ("0x5678\n", FMRegularFile(file).ReadLine());
        }
    }
    EXPECT_EQ(nullptr, FileSystemSnapshot::Current());
    EXPECT_EQ("", FMRegularFile(file).ReadLine());
}

}  // namespace

}  // namespace FileSystemSnapshotTest
