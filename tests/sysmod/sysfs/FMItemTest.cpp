#include <fnmatch.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"

namespace {

std::vector<std::string> Paths(const Common::list<FMItem>& items)
{
    std::vector<std::string> paths;
    for (const FMItem& item : items) {
        paths.push_back(item.path());
    }
    return paths;
}

// A small tree:
//   /t/a/x1            file
//   /t/a/a_sub/x9      file (lists before /t/a/x9)
//   /t/a/x9            file
//   /t/a/sub/x2        file
//   /t/a/sub/deeper/x2 file
//   /t/a/link -> /t/b  link to a directory
//   /t/b/x3            file
//   /t/empty/          empty directory
class FMItemTest : public ::testing::Test {
protected:
    FMItemTest()
    {
        sim.Tree().AddFile("/t/a/x1", "one\n");
        sim.Tree().AddFile("/t/a/a_sub/x9", "");
        sim.Tree().AddFile("/t/a/x9", "");
        sim.Tree().AddFile("/t/a/sub/x2", "");
        sim.Tree().AddFile("/t/a/sub/deeper/x2", "");
        sim.Tree().AddSymlink("/t/a/link", "/t/b");
        sim.Tree().AddFile("/t/b/x3", "");
        sim.Tree().AddDirectory("/t/empty");
    }

    Sim::SimulatedPlatform sim;
};

// Runs the checks outside a walk, then twice inside one: the second time
// the walk's remembered searches answer.
template <class Checks>
void OutsideAndInsideAWalk(Checks checks)
{
    checks();
    const Core::SysMod::FileSystemWalk walk;
    checks();
    checks();
}

TEST_F(FMItemTest, StatusIsReadLazilyAndOnce)
{
    FMItem item("/t/a/x1");
    EXPECT_FALSE(item.statusValid());
    EXPECT_EQ(0, item.lastError());
    EXPECT_TRUE(item.UpdateStatInfo(false));
    sim.Tree().Remove("/t/a/x1");
    EXPECT_TRUE(item.UpdateStatInfo(false));  // cached
    EXPECT_TRUE(item.isRegularFile());
    EXPECT_FALSE(item.Refresh());
    EXPECT_EQ(ENOENT, item.lastError());
    EXPECT_FALSE(item.isRegularFile());

    FMItem link("/t/a/link");
    EXPECT_TRUE(link.isSymLink());
    EXPECT_FALSE(link.isDirectory());
}

TEST_F(FMItemTest, GetChildrenListsOnlyRealDirectories)
{
    Common::list<FMItem> children;
    const struct {
        const char* path;
        std::int32_t error;
    } nothing[] = {
        {"/t/a/x1", 0},         // a regular file
        {"/t/missing", ENOENT},  // a missing path
        {"/t/a/link", 0},       // a link to a directory is no directory for lstat
        {"/t/empty", 0},        // empty: no "." or ".."
    };
    for (const auto& c : nothing) {
        children.push_back(FMItem("stale"));
        FMDirectory directory(c.path);
        EXPECT_EQ(0u, directory.GetChildren(children)) << c.path;
        EXPECT_TRUE(children.empty()) << c.path;
        EXPECT_EQ(c.error, directory.lastError()) << c.path;
    }

    FMDirectory through("/t/a/link/../../a");  // a path through a link
    EXPECT_EQ(0u, through.GetChildren(children));  // "/t/b/../../a" is /a: missing

    FMDirectory a("/t/a");
    EXPECT_EQ(5u, a.GetChildren(children));
    EXPECT_EQ((std::vector<std::string>{"/t/a/a_sub", "/t/a/link", "/t/a/sub", "/t/a/x1", "/t/a/x9"}), Paths(children));
    for (const FMItem& child : children) {
        EXPECT_FALSE(child.statusValid());
    }

    sim.FailPath("/t/b", EACCES, Sim::PATH_LIST);
    FMDirectory unreadable("/t/b");
    EXPECT_EQ(0u, unreadable.GetChildren(children));
    EXPECT_EQ(EACCES, unreadable.lastError());
}

TEST_F(FMItemTest, ChildrenOfAPathThroughLinksCarryResolvedNames)
{
    FMDirectory directory("/t/a/link/");
    Common::list<FMItem> children;
    // "/t/a/link/" names the directory itself (the trailing slash follows the link).
    EXPECT_EQ(1u, directory.GetChildren(children));
    EXPECT_EQ(std::vector<std::string>{"/t/b/x3"}, Paths(children));

    FMDirectory made(FMItem("/t/a/link").canonicalName());
    EXPECT_EQ(1u, made.GetChildren(children));
}

TEST_F(FMItemTest, FindFirstChild)
{
    OutsideAndInsideAWalk([] {
        FMDirectory a("/t/a");
        const struct {
            const char* pattern;
            bool recursive;
            const char* found;
        } cases[] = {
            {"x*", false, "/t/a/x1"},
            {"x9", true, "/t/a/x9"},      // a direct entry wins over a_sub/x9
            {"x2", false, ""},
            {"x2", true, "/t/a/sub/x2"},  // breadth-first at the first level only
            {"x3", true, ""},             // never through the link
            {"sub/x2", true, ""},         // a slash never matches a base name
            {"X1", false, ""},            // case-sensitive
            {"link", false, "/t/a/link"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(c.found, a.FindFirstChild(c.pattern, c.recursive)) << c.pattern;
        }
        // The directory's own path, unresolved, prefixes the match.
        FMDirectory viaSlash("/t/a/link/");
        EXPECT_EQ("/t/a/link//x3", viaSlash.FindFirstChild("x*", false));
    });
}

TEST_F(FMItemTest, FindChildrenAppendsAndCounts)
{
    OutsideAndInsideAWalk([] {
        Common::list<FMItem> found;
        found.push_back(FMItem("/already/there"));
        FMDirectory a("/t/a");
        EXPECT_EQ(5u, a.FindChildren("x*", found, true, false));
        EXPECT_EQ((std::vector<std::string>{"/already/there", "/t/a/a_sub/x9", "/t/a/sub/deeper/x2", "/t/a/sub/x2",
                                            "/t/a/x1", "/t/a/x9"}),
                  Paths(found));

        // First-only ends the walk of the directory where a match was found;
        // the directories above it go on: sub still finds x2 after deeper/x2.
        Common::list<FMItem> first;
        EXPECT_EQ(4u, a.FindChildren("x*", first, true, true));
        EXPECT_EQ((std::vector<std::string>{"/t/a/a_sub/x9", "/t/a/sub/deeper/x2", "/t/a/sub/x2", "/t/a/x1"}),
                  Paths(first));

        // A matching directory is reported, not descended into.
        Common::list<FMItem> dirs;
        EXPECT_EQ(2u, a.FindChildren("*sub", dirs, true, false));
        EXPECT_EQ((std::vector<std::string>{"/t/a/a_sub", "/t/a/sub"}), Paths(dirs));

        // Several searches in one walk of the tree: each gets what a search
        // of its own would.
        const struct {
            const char* pattern;
            bool firstOnly;
        } searches[] = {{"x*", false}, {"x*", true}, {"*sub", false}, {"x2", true}, {"deeper", true}, {"none", false}};
        std::vector<Common::list<FMItem>> each(std::size(searches));
        std::vector<FMDirectory::Search> together;
        std::uint32_t alone = 0;
        for (std::size_t index = 0; index < std::size(searches); ++index) {
            together.push_back({searches[index].pattern, searches[index].firstOnly, &each[index]});
        }
        const std::uint32_t count = a.FindChildrenOfEach(together);
        for (std::size_t index = 0; index < std::size(searches); ++index) {
            Common::list<FMItem> own;
            alone += a.FindChildren(searches[index].pattern, own, true, searches[index].firstOnly);
            EXPECT_EQ(Paths(own), Paths(each[index])) << searches[index].pattern << searches[index].firstOnly;
        }
        EXPECT_EQ(alone, count);
    });
}

// Below a directory reached through a link, the folders a search goes
// into are named by their resolved paths, and so are the matches in them.
TEST_F(FMItemTest, SearchesThroughALinkNameWhatTheyFindByResolvedPaths)
{
    sim.Tree().AddFile("/t/b/deep/deeper/x4", "");
    OutsideAndInsideAWalk([] {
        FMDirectory through("/t/a/link/");
        Common::list<FMItem> found;
        EXPECT_EQ(1u, through.FindChildren("x4", found, true, false));
        EXPECT_EQ(std::vector<std::string>{"/t/b/deep/deeper/x4"}, Paths(found));
        EXPECT_EQ("/t/b/deep/deeper/x4", through.FindFirstChild("x4", true));
        Common::list<FMItem> each;
        EXPECT_EQ(1u, through.FindChildrenOfEach({{"x4", true, &each}}));
        EXPECT_EQ(std::vector<std::string>{"/t/b/deep/deeper/x4"}, Paths(each));
    });
}

// Patterns match entry names as fnmatch with FNM_PATHNAME does, the plain
// and trailing-star ones included (they are compared as text).
TEST_F(FMItemTest, PatternsMatchAsFnmatchDoes)
{
    // In listing (byte) order.
    const std::vector<std::string> names = {".hidden", "[x]", "a*b", "a\\b", "axb", "sd", "sda", "sda1"};
    for (const std::string& name : names) {
        sim.Tree().AddFile("/n/" + name, "");
    }
    const char* const patterns[] = {"sd",  "sd*",   "*",     "",      "s?a",   "[s]d*", "a\\*b", "a*b",
                                    "sd**", ".h*",  "sda1*", "a\\b", "[x]",   "\\[x]", "*1",     "a*"};
    OutsideAndInsideAWalk([&] {
        for (const char* pattern : patterns) {
            std::vector<std::string> expected;
            for (const std::string& name : names) {
                if (::fnmatch(pattern, name.c_str(), FNM_PATHNAME) == 0) {
                    expected.push_back("/n/" + name);
                }
            }
            Common::list<FMItem> found;
            FMDirectory("/n").FindChildren(pattern, found, false, false);
            EXPECT_EQ(expected, Paths(found)) << pattern;
            EXPECT_EQ(expected.empty() ? std::string() : expected.front(), FMDirectory("/n").FindFirstChild(pattern, true))
                << pattern;
        }
    });
}

TEST_F(FMItemTest, ReadLineAndFirstWord)
{
    const std::string longLine(200, 'a');
    sim.Tree().AddFile("/r/long", longLine + "\n");
    sim.Tree().AddFile("/r/vendor", "0x9005\nsecond\n");
    sim.Tree().AddFile("/r/empty", "");
    sim.Tree().AddFile("/r/blank", "  \n\t\n");
    sim.Tree().AddFile("/r/proc_name", "  aacraid  extra\n");
    sim.Tree().AddFile("/r/locked", "secret\n");
    sim.Tree().AddSymlink("/r/link", "/r/vendor");
    sim.FailPath("/r/locked", EACCES, Sim::PATH_OPEN);

    const struct {
        const char* path;
        std::string line;
        std::string word;
    } cases[] = {
        {"/r/vendor", "0x9005\n", "0x9005"},
        {"/r/long", std::string(79, 'a'), std::string(79, 'a')},
        {"/r/empty", "", ""},
        {"/r/blank", "  \n", ""},
        {"/r/proc_name", "  aacraid  extra\n", "aacraid"},
        {"/r/locked", "", ""},
        {"/r/link", "", ""},  // a link is no regular file for lstat
        {"/r", "", ""},
        {"/r/missing", "", ""},
    };
    for (const auto& c : cases) {
        FMRegularFile file(c.path);
        EXPECT_EQ(c.line, file.ReadLine()) << c.path;
        EXPECT_EQ(c.word, file.ReadLineToFirstWhitespace()) << c.path;
    }
}

TEST_F(FMItemTest, FindLineScansPieceByPiece)
{
    std::string longLine;
    for (int i = 0; i < 200; ++i) {
        longLine += static_cast<char>('A' + i % 26);
    }
    sim.Tree().AddFile("/usr/share/pci.ids", "# comment\n9005  Vela\n\t028f  Controller\n" + longLine + "\n9006  Next\n");
    FMRegularFile ids("/usr/share/pci.ids");
    ASSERT_TRUE(ids.FindOpen());
    std::string line;
    EXPECT_TRUE(ids.FindLine("9005", line, 0));
    EXPECT_EQ("9005  Vela\n", line);
    EXPECT_TRUE(ids.FindLine("\t028f", line, UINT64_MAX));  // goes on from there
    EXPECT_EQ("\t028f  Controller\n", line);
    EXPECT_FALSE(ids.FindLine("9005", line, UINT64_MAX));  // already past it
    EXPECT_TRUE(ids.FindLine("9005", line, 0));             // from the start again

    // The 200-character line arrives as pieces of 79, 79 and 42 characters.
    EXPECT_TRUE(ids.FindLine(longLine.substr(79, 5), line, 0));
    EXPECT_EQ(longLine.substr(79, 79), line);
    EXPECT_TRUE(ids.FindLine(longLine.substr(158, 5), line, UINT64_MAX));
    EXPECT_EQ(longLine.substr(158) + "\n", line);
    EXPECT_FALSE(ids.FindLine(longLine.substr(0, 100), line, 0));  // longer than a piece

    line = "untouched";
    EXPECT_FALSE(ids.FindLine("", line, 0));
    EXPECT_EQ("untouched", line);
    ids.FindClose();
    EXPECT_FALSE(ids.FindLine("9005", line, 0));
    ids.FindClose();

    FMRegularFile directory("/usr/share");
    EXPECT_FALSE(directory.FindOpen());
    sim.FailPath("/usr/share/pci.ids", EACCES, Sim::PATH_OPEN);
    FMRegularFile locked("/usr/share/pci.ids");
    EXPECT_TRUE(locked.FindOpen());
    EXPECT_FALSE(locked.FindLine("9005", line, 0));
}

TEST_F(FMItemTest, ReadLinkReadsLongTargetsWhole)
{
    // sysfs links report size 0, so the first read is cut at 256 bytes.
    std::string target = "../../devices";
    while (target.size() < 300) {
        target += "/pci0000:00";
    }
    sim.Tree().AddSymlink("/sys/class/long", target);
    FMSymLink link("/sys/class/long");
    ASSERT_TRUE(link.UpdateStatInfo(false));
    EXPECT_EQ(0, link.status().st_size);
    EXPECT_EQ(target, link.ReadLink());

    EXPECT_EQ("../b", FMSymLink("/t/a/link").ReadLink());
    EXPECT_EQ("", FMSymLink("/t/a/x1").ReadLink());
    EXPECT_EQ("", FMSymLink("/t/missing").ReadLink());
    sim.FailPath("/t/a/link", EIO, Sim::PATH_READLINK);
    EXPECT_EQ("", FMSymLink("/t/a/link").ReadLink());
}

TEST_F(FMItemTest, NamesAndCanonicalForms)
{
    const struct {
        const char* path;
        const char* dir;
        const char* base;
    } names[] = {
        {"/sys/bus", "/sys", "bus"}, {"/sys/bus/", "/sys", "bus"}, {"/", "/", "/"},
        {"", ".", "."},             {"file", ".", "file"},        {"/a//b", "/a", "b"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(n.dir, FMItem::dirName(n.path)) << n.path;
        EXPECT_EQ(n.base, FMItem::baseName(n.path)) << n.path;
    }

    FMItem link("/t/a/link");
    EXPECT_EQ("/t/b", link.canonicalName());
    EXPECT_EQ("b", link.canonicalBaseName());
    EXPECT_EQ(2u, link.canonicalDirDepth());
    EXPECT_EQ("b", link.canonicalDirName(0));
    EXPECT_EQ("/t", link.canonicalDirName(1));
    EXPECT_EQ("/", link.canonicalDirName(2));
    EXPECT_EQ("/", link.canonicalDirName(3));
    EXPECT_EQ(0u, FMItem("/").canonicalDirDepth());
    EXPECT_EQ(1u, FMItem("/t/missing").canonicalDirDepth());
    EXPECT_EQ("", FMItem("/t/missing").canonicalName());

    // Canonicalize makes a link to a directory listable.
    FMDirectory directory("/t/a/link");
    directory.Canonicalize();
    EXPECT_EQ("/t/b", directory.path());
    Common::list<FMItem> children;
    EXPECT_EQ(1u, directory.GetChildren(children));

    sim.Tree().AddSymlink("/t/dangling", "/t/nowhere");
    FMItem dangling("/t/dangling");
    dangling.Canonicalize();
    EXPECT_EQ("", dangling.path());
    EXPECT_FALSE(dangling.statusValid());

    FMItem missing("/t/missing");
    missing.Canonicalize();
    EXPECT_EQ("/t/missing", missing.path());
}

}  // namespace
