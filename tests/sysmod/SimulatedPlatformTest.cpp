// The simulated platform behaves like the real one where the system layer
// looks: paths, links, nodes, faults, SG_IO, memory, libraries, time, named
// semaphores and environment variables.

#include <fcntl.h>
#include <linux/bsg.h>
#include <scsi/sg.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/threads/Wakeup.h"
#include "sim/drivers/Bytes.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/FileTree.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "sim/targets/ScsiTarget.h"
#include "sysmod/LinuxPlatform.h"
#include "sysmod/Platform.h"
#include "sysmod/transport/OpenDeviceNode.h"
#include "sysmod/transport/SendIOCTL.h"

namespace SimulatedPlatformTest {

using Core::SysMod::Platform;

namespace {

// Platforms nest like a stack: constructing one makes it current, and destroying it brings back
// the one that was current before, not simply the real one. The tests below rely on this when they
// build a simulation and then reach it through Platform::Current().
TEST(SimulatedPlatform, InstallsItselfForItsScope)
{
    Platform* real = &Platform::Current();
    {
        Sim::SimulatedPlatform sim;
        EXPECT_EQ(&sim, &Platform::Current());
        {
            Sim::SimulatedPlatform inner;
            EXPECT_EQ(&inner, &Platform::Current());
        }
        EXPECT_EQ(&sim, &Platform::Current());
    }
    EXPECT_EQ(real, &Platform::Current());
}

TEST(SimulatedPlatform, SysfsLinksResolveToRealLookingPaths)
{
    Sim::SimulatedPlatform sim;
    // The PCI address is left at its default, which places the function at 0000:03:00.0 below the
    // root pci0000:00; the paths below depend on that.
    Sim::PciFunction function;
    function.vendor = 0x9005;
    function.device = 0x028f;
    function.driver = "smartpqi";
    const std::string folder = Sim::AddPciFunction(sim.Tree(), function);
    EXPECT_EQ("/sys/devices/pci0000:00/0000:03:00.0", folder);

    Platform& platform = Platform::Current();
    struct stat status;
    // Lstat describes the link itself and Stat what it leads to, so the same path is a link first
    // and a folder next.
    ASSERT_EQ(0, platform.Lstat("/sys/bus/pci/devices/0000:03:00.0", status));
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(0, platform.Stat("/sys/bus/pci/devices/0000:03:00.0", status));
    EXPECT_TRUE(S_ISDIR(status.st_mode));

    char target[256];
    // As with readlink, the answer is a length and the string is cut to it rather than read up to
    // a terminator. The target is relative: three steps up from /sys/bus/pci/devices reach /sys,
    // from where it goes down again.
    const long length = platform.ReadLink("/sys/bus/pci/devices/0000:03:00.0", target, sizeof target);
    ASSERT_GT(length, 0);
    EXPECT_EQ("../../../devices/pci0000:00/0000:03:00.0", std::string(target, static_cast<std::size_t>(length)));

    std::string resolved;
    ASSERT_TRUE(platform.RealPath("/sys/bus/pci/devices/0000:03:00.0/driver", resolved));
    EXPECT_EQ("/sys/bus/pci/drivers/smartpqi", resolved);
    // The link is followed before the ".." parts count: from /sys/devices/pci0000:00/0000:03:00.0
    // three steps up give /sys. Shortening the text alone would have given /sys/bus.
    ASSERT_TRUE(platform.RealPath("/sys/bus/pci/devices/0000:03:00.0/../../..", resolved));
    EXPECT_EQ("/sys", resolved);
    ASSERT_TRUE(platform.RealPath("/", resolved));
    EXPECT_EQ("/", resolved);
    // A marker value shows that a failed RealPath leaves its output as it was.
    resolved = "untouched";
    errno = 0;
    EXPECT_FALSE(platform.RealPath("/sys/bus/pci/devices/0000:09:00.0", resolved));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ("untouched", resolved);

    std::FILE* vendor = platform.OpenStream("/sys/bus/pci/devices/0000:03:00.0/vendor", "rt");
    ASSERT_NE(nullptr, vendor);
    char line[16] = {};
    ASSERT_NE(nullptr, std::fgets(line, sizeof line, vendor));
    std::fclose(vendor);
    EXPECT_STREQ("0x9005\n", line);

    std::vector<std::string> names;
    // The order is part of the expectation: names come sorted, without "." and "..", and the
    // driver link is listed among the plain files.
    ASSERT_TRUE(platform.ListDirectory(folder, names));
    EXPECT_EQ((std::vector<std::string>{"class", "device", "driver", "subsystem_device", "subsystem_vendor", "vendor"}),
              names);
}

TEST(SimulatedPlatform, NoPathLeavesTheTree)
{
    Sim::SimulatedPlatform sim;
    // Gives the second path below a way up through a link: /t/link leads to /t, the first ".." to
    // the root, and the next one would leave the tree.
    sim.Tree().AddSymlink("/t/link", "/t");
    Platform& platform = Platform::Current();
    struct stat status;
    // Unlike a real root, whose ".." is the root itself, a step above the tree's root is a missing
    // path. Even "/.." alone answers ENOENT, so nothing of the host shows through.
    for (const char* path : {"/../../../../etc/passwd", "/t/link/../../../etc/passwd", "/../..", "/.."}) {
        errno = 0;
        EXPECT_EQ(-1, platform.Lstat(path, status)) << path;
        EXPECT_EQ(ENOENT, errno) << path;
        EXPECT_EQ(nullptr, platform.OpenStream(path, "r")) << path;
        EXPECT_EQ(-1, platform.Open(path, O_RDONLY)) << path;
    }
    ASSERT_EQ(0, platform.Lstat("/t/link", status));
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(0, platform.Lstat("/t/link/", status));  // a trailing slash follows the link
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

// The tree resolves paths in memory; the host's realpath over its folder is
// the reference, for every kind of walk: links relative and chained, to
// folders and files, dangling and looping, "." and ".." before and after
// links, names after a file, missing names, repeated and trailing slashes,
// paths that leave the folder and come back.
TEST(SimulatedPlatform, TheTreeResolvesPathsAsTheHostsRealpath)
{
    Sim::FileTree tree;
    tree.AddFile("/a/b/file", "x");
    tree.AddDirectory("/a/b/c/d");
    tree.AddSymlink("/a/up", "..");                 // relative, to a folder above
    tree.AddSymlink("/a/tofile", "/a/b/file");      // stored relative
    tree.AddSymlink("/a/b/c/back", "../../..");      // to the tree's root
    tree.AddSymlink("/a/chain", "/a/b/c/back");      // a link to a link
    tree.AddSymlink("/a/dangling", "/a/nothing");
    tree.AddSymlink("/a/loop1", "loop2");
    tree.AddSymlink("/a/loop2", "loop1");
    tree.AddSymlink("/a/out", "../../../../..");     // above the folder
    tree.AddSymlink("/a/dot", ".");
    // The last part of the tree's own folder on the host. A path can then step above the folder
    // and come back in by name, which the host resolves to a place inside the tree again.
    const std::string folderName = tree.Root().substr(tree.Root().rfind('/') + 1);
    // One walk traced: in "/a/dot/../a/up/a", dot leads to /a, ".." to the root, a/up back to the
    // root, and the last name to /a. The two long names, of 300 and 256 characters, exceed the
    // usual Linux limit of 255 for one name, so that error is compared as well.
    const std::vector<std::string> paths = {
        "/", "", "/a", "a/b", "//a///b//", "/a/./b/.", "/a/b/..", "/a/b/../..", "/a/b/c/d/../../file",
        "/a/up", "/a/up/a/b", "/a/up/..", "/a/tofile", "/a/tofile/", "/a/tofile/.", "/a/tofile/..", "/a/tofile/x",
        "/a/b/file/", "/a/b/file/x", "/a/b/file/..", "/a/b/c/back", "/a/b/c/back/a/b/c", "/a/chain/a",
        "/a/chain/..", "/a/dangling", "/a/dangling/x", "/a/loop1", "/a/loop1/x", "/a/missing", "/a/missing/x",
        "/a/missing/..", "/a/out", "/a/out/etc", "/..", "/../..", "/../" + folderName + "/a/b",
        "/a/dot/dot/b", "/a/dot/../a/up/a", std::string(300, 'n'), "/a/" + std::string(256, 'n'),
    };
    for (const std::string& path : paths) {
        std::string fromHost;
        char buffer[PATH_MAX];
        errno = 0;
        bool hostResolved = ::realpath(tree.HostPath(path).c_str(), buffer) != nullptr;
        // Saved at once, because the calls that follow may change errno before it is compared.
        int hostError = errno;
        // The host may well resolve a path to a real folder outside the tree, as for "/..".
        // FakePath has no tree path for such a result, and the reference then becomes a failure
        // with ENOENT, which is what the tree must answer.
        if (hostResolved && !tree.FakePath(buffer, fromHost)) {
            hostResolved = false;
            hostError = ENOENT;
        }
        for (int time = 0; time < 2; ++time) {  // learned, then from memory
            std::string resolved;
            // Cleared for each pass, so that an answer from memory must set errno itself and
            // cannot pass on the value left by the first.
            errno = 0;
            const bool inMemory = tree.Resolve(path, resolved);
            EXPECT_EQ(hostResolved, inMemory) << path;
            if (hostResolved) {
                EXPECT_EQ(fromHost, resolved) << path;
            } else {
                EXPECT_EQ(hostError, errno) << path << ": " << std::strerror(hostError);
            }
        }
    }
    // What it learned follows the tree's changes.
    std::string resolved;
    // This call makes the tree learn the link's target. Removing the target must then undo that
    // knowledge and leave the link dangling.
    ASSERT_TRUE(tree.Resolve("/a/tofile", resolved));
    tree.Remove("/a/b/file");
    EXPECT_FALSE(tree.Resolve("/a/tofile", resolved));
    // The same name returns as a folder, so the trailing slash, which asks for a folder, is now
    // accepted behind the link.
    tree.AddDirectory("/a/b/file");
    ASSERT_TRUE(tree.Resolve("/a/tofile/", resolved));
    EXPECT_EQ("/a/b/file", resolved);
    // Adding a link under a name already taken by one replaces it, and the walk to d has to go
    // through the new target.
    tree.AddSymlink("/a/tofile", "/a/b/c");
    ASSERT_TRUE(tree.Resolve("/a/tofile/d", resolved));
    EXPECT_EQ("/a/b/c/d", resolved);
}

// So do the files the program makes and removes through the platform.
TEST(SimulatedPlatform, FilesTheProgramMakesAndRemovesAreResolvedAsTheyAre)
{
    Sim::SimulatedPlatform sim;
    sim.Tree().AddDirectory("/var/tmp");
    Platform& platform = Platform::Current();
    std::string resolved;
    // Asked before the file exists on purpose: a remembered "missing" must not outlive the
    // creation that follows.
    EXPECT_FALSE(platform.RealPath("/var/tmp/made", resolved));
    std::FILE* made = platform.OpenStream("/var/tmp/made", "w");
    ASSERT_NE(nullptr, made);
    std::fclose(made);
    ASSERT_TRUE(platform.RealPath("/var/tmp/made", resolved));
    EXPECT_EQ("/var/tmp/made", resolved);
    ASSERT_EQ(0, platform.Unlink("/var/tmp/made"));
    errno = 0;
    EXPECT_FALSE(platform.RealPath("/var/tmp/made", resolved));
    EXPECT_EQ(ENOENT, errno);
    // No device is attached to this number. The path resolves all the same, since resolving looks
    // at the node's name and does not open it.
    ASSERT_EQ(0, platform.MakeNode("/var/tmp/node", S_IFCHR | 0600, makedev(250, 1)));
    ASSERT_TRUE(platform.RealPath("/var/tmp/node", resolved));
    EXPECT_EQ("/var/tmp/node", resolved);
}

TEST(SimulatedPlatform, PathFaultsHitOnlyTheChosenOperations)
{
    Sim::SimulatedPlatform sim;
    sim.Tree().AddFile("/proc/devices", "Character devices:\n");
    // The fault is tied to a path and a kind of operation. Opening covers both OpenStream and
    // Open, while Lstat on the same path goes on working.
    sim.FailPath("/proc/devices", EACCES, Sim::PATH_OPEN);
    Platform& platform = Platform::Current();
    struct stat status;
    EXPECT_EQ(0, platform.Lstat("/proc/devices", status));
    errno = 0;
    EXPECT_EQ(nullptr, platform.OpenStream("/proc/devices", "r"));
    EXPECT_EQ(EACCES, errno);
    EXPECT_EQ(-1, platform.Open("/proc/devices", O_RDONLY));
    EXPECT_EQ(EACCES, errno);

    sim.Tree().AddDirectory("/sys/class/scsi_host");
    sim.FailPath("/sys/class/scsi_host", EIO, Sim::PATH_LIST);
    // The stale entry proves that a failed listing empties its output, unlike RealPath, which
    // leaves its own alone.
    std::vector<std::string> names{"stale"};
    EXPECT_FALSE(platform.ListDirectory("/sys/class/scsi_host", names));
    EXPECT_EQ(EIO, errno);
    EXPECT_TRUE(names.empty());
}

TEST(SimulatedPlatform, NodesCarryTheirDeviceNumberAndMknodReachesAttachedDevices)
{
    Sim::SimulatedPlatform sim;
    auto adapter = std::make_shared<Sim::Device>();
    // Attaching binds the device to a number and creates no path: the Lstat below still fails
    // until MakeNode makes a node carrying 250:0.
    sim.AttachDevice(makedev(250, 0), adapter);
    Platform& platform = Platform::Current();

    struct stat status;
    EXPECT_EQ(-1, platform.Lstat("/dev/aac0", status));
    ASSERT_EQ(0, platform.MakeNode("/dev/aac0", S_IFCHR, makedev(250, 0)));
    ASSERT_EQ(0, platform.Lstat("/dev/aac0", status));
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(250u, major(status.st_rdev));
    // A second node under a name in use is refused, even with the same number.
    EXPECT_EQ(-1, platform.MakeNode("/dev/aac0", S_IFCHR, makedev(250, 0)));
    EXPECT_EQ(EEXIST, errno);

    {
        Core::SysMod::OpenDeviceNode node("/dev/aac0", false);
        EXPECT_TRUE(node.isOpen());
    }
    // Just the open through the node reached the adapter; making and examining the node did not
    // count as opens.
    EXPECT_EQ(1u, adapter->Opens());

    EXPECT_EQ(0, platform.Unlink("/dev/aac0"));
    EXPECT_EQ(-1, platform.Lstat("/dev/aac0", status));
    // The same path now carries major 251, to which nothing is attached. The node exists but
    // opening it gives ENXIO, so the number, not the path, selects the device.
    ASSERT_EQ(0, platform.MakeNode("/dev/aac0", S_IFCHR, makedev(251, 0)));
    Core::SysMod::OpenDeviceNode stale("/dev/aac0", false);
    EXPECT_FALSE(stale.isOpen());
    EXPECT_EQ(static_cast<std::uint32_t>(ENXIO), stale.errorCode());
}

TEST(SimulatedPlatform, ANodeThatVanishesFailsAsAHotRemovedOneDoes)
{
    Sim::SimulatedPlatform sim;
    auto device = std::make_shared<Sim::Device>();
    // One prepared result for each of the two requests that are to succeed before the device
    // vanishes.
    device->ReturnNext(0);
    device->ReturnNext(0);
    sim.AddDeviceNode("/dev/sg4", device);
    Core::SysMod::OpenDeviceNode open("/dev/sg4", false);
    ASSERT_TRUE(open.isOpen());
    // Counts requests, not opens: the first two are answered, and the third finds the device gone.
    device->VanishAfter(2);
    std::uint32_t error = 0;
    EXPECT_TRUE(Core::SysMod::SendIOCTL(open.descriptor(), 0x2285, nullptr, error, 10));
    EXPECT_TRUE(Core::SysMod::SendIOCTL(open.descriptor(), 0x2285, nullptr, error, 10));
    // Gone: the descriptor still open fails at once, without retries; the
    // node no longer opens.
    EXPECT_FALSE(Core::SysMod::SendIOCTL(open.descriptor(), 0x2285, nullptr, error, 10));
    EXPECT_EQ(static_cast<std::uint32_t>(ENODEV), error);
    // The failed request is counted too, but just once, and no sleep was recorded: ENODEV ended
    // the call with no further attempt.
    EXPECT_EQ(3u, device->RequestCount());
    EXPECT_TRUE(sim.Sleeps().empty());
    Core::SysMod::OpenDeviceNode again("/dev/sg4", false);
    EXPECT_FALSE(again.isOpen());
    EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), again.errorCode());
}

TEST(SimulatedPlatform, ScsiDeviceDecodesSgIoVersion3)
{
    Sim::SimulatedPlatform sim;
    auto disk = std::make_shared<Sim::ScsiDevice>();
    sim.AddDeviceNode("/dev/sg3", disk);
    // A short INQUIRY answer with CHECK CONDITION and sense data.
    Sim::ScsiReply reply;
    // A CHECK CONDITION is the device's answer, not a failure of the call: SendIOCTL below returns
    // true and the status arrives in the header.
    reply.status = 0x02;
    reply.data = {0x00, 0x00, 0x05, 0x02};
    reply.sense = {0x70, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0A};
    disk->QueueReply(reply);

    std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
    std::uint8_t data[36] = {};
    // Smaller than the 8 sense bytes of the reply, to show that they are cut to the caller's
    // buffer: sb_len_wr becomes 4.
    std::uint8_t sense[4] = {};
    sg_io_hdr_t header{};
    header.interface_id = 'S';
    header.dxfer_direction = SG_DXFER_FROM_DEV;
    header.cmd_len = sizeof cdb;
    header.cmdp = cdb;
    header.dxfer_len = sizeof data;
    header.dxferp = data;
    header.mx_sb_len = sizeof sense;
    header.sbp = sense;
    header.timeout = 30001;

    Core::SysMod::OpenDeviceNode node("/dev/sg3", false);
    std::uint32_t error = 0;
    ASSERT_TRUE(Core::SysMod::SendIOCTL(node.descriptor(), SG_IO, &header, error, 10));
    EXPECT_EQ(0x02, header.status);
    EXPECT_EQ(4, header.sb_len_wr);
    // The residual is what was asked for less what came: 36 - 4 = 32.
    EXPECT_EQ(32, header.resid);
    EXPECT_EQ(0x05, data[2]);
    EXPECT_EQ(0x70, sense[0]);
    EXPECT_EQ(0x05, sense[2]);

    const auto commands = disk->Commands();
    // One command for one call: a CHECK CONDITION does not make the sender try again. The record
    // keeps the caller's values, such as the 36 bytes and the unround timeout, so a test can tell
    // they were passed through unchanged.
    ASSERT_EQ(1u, commands.size());
    EXPECT_FALSE(commands[0].bsg);
    EXPECT_EQ(std::vector<std::uint8_t>(cdb, cdb + 6), commands[0].cdb);
    EXPECT_EQ(Sim::DataDirection::FromDevice, commands[0].direction);
    EXPECT_EQ(36u, commands[0].transferLength);
    EXPECT_EQ(30001u, commands[0].timeoutMilliseconds);

    // Version 3 headers are recognized by the letter S in this field; with another letter the
    // simulated node refuses the request with EINVAL, as an error of the call and not as a SCSI
    // status.
    header.interface_id = 'Z';
    EXPECT_FALSE(Core::SysMod::SendIOCTL(node.descriptor(), SG_IO, &header, error, 10));
    EXPECT_EQ(static_cast<std::uint32_t>(EINVAL), error);
}

TEST(SimulatedPlatform, ScsiDeviceDecodesSgIoVersion4WithResponder)
{
    Sim::SimulatedPlatform sim;
    auto controller = std::make_shared<Sim::ScsiDevice>();
    sim.AddDeviceNode("/dev/bsg/2:0:0:0", controller);
    // The responder computes the reply from the command. Returning the sent bytes in reverse
    // proves that the outgoing data reached it and that its own data came back.
    controller->SetResponder([](const Sim::ScsiCommand& command) {
        Sim::ScsiReply reply;
        reply.data.assign(command.dataOut.rbegin(), command.dataOut.rend());
        return reply;
    });

    std::uint8_t cdb[10] = {0x27, 0, 0, 0, 0, 0, 0x11, 0, 4, 0};
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    sg_io_v4 record{};
    record.guard = 'Q';
    record.request_len = sizeof cdb;
    // Version 4 holds addresses as integers rather than pointers, hence the casts.
    record.request = reinterpret_cast<std::uintptr_t>(cdb);
    record.dout_xfer_len = sizeof buffer;
    record.dout_xferp = reinterpret_cast<std::uintptr_t>(buffer);
    record.din_xfer_len = sizeof buffer;
    // Both directions share one buffer, so the outgoing bytes have to be taken before the answer
    // overwrites them: 1 2 3 4 goes out and 4 3 2 1 comes back.
    record.din_xferp = reinterpret_cast<std::uintptr_t>(buffer);

    Core::SysMod::OpenDeviceNode node("/dev/bsg/2:0:0:0", false);
    ASSERT_TRUE(node.isBSGNode());
    std::uint32_t error = 0;
    ASSERT_TRUE(Core::SysMod::SendIOCTL(node.descriptor(), SG_IO, &record, error, 10));
    EXPECT_EQ(0u, record.device_status);
    EXPECT_EQ(0, record.din_resid);
    EXPECT_EQ((std::vector<std::uint8_t>{4, 3, 2, 1}), std::vector<std::uint8_t>(buffer, buffer + 4));
    const auto commands = controller->Commands();
    ASSERT_EQ(1u, commands.size());
    EXPECT_TRUE(commands[0].bsg);
    EXPECT_EQ(Sim::DataDirection::Both, commands[0].direction);
    EXPECT_EQ(0x11, commands[0].cdb[6]);
}

TEST(SimulatedPlatform, DisksSharingABlockKeepTheirOwnWrites)
{
    std::vector<std::uint8_t> image(1024, 0);
    // The marks are the first byte of the first block and the last byte of the second, so a wrong
    // split or order of the 1024 bytes would show.
    image[0] = 0xA5;
    image[1023] = 0x5A;
    const auto blocks = Sim::ScsiDisk::SharedBlocks(image);
    ASSERT_EQ(blocks.size(), 2u);
    Sim::ScsiDisk first;
    Sim::ScsiDisk second;
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        // Both disks get the same block objects at 100 and 101, not copies, which is what makes
        // the write below a real test.
        first.PutShared(100 + block, blocks[block]);
        second.PutShared(100 + block, blocks[block]);
    }
    // Block 99 was not put on the disk and reads as zeros, so the 3 blocks, 1536 bytes, are 512
    // zeros followed by the 1024 of the image.
    const std::uint8_t read10[] = {0x28, 0, 0, 0, 0, 99, 0, 0, 3, 0};  // blocks 99-101
    std::vector<std::uint8_t> expected(512, 0);
    Sim::AppendBytes(expected, image);
    EXPECT_EQ(first.Execute(Sim::MakeCommand(read10, sizeof read10, Sim::DataDirection::FromDevice, 1536, nullptr)).data,
              expected);

    std::vector<std::uint8_t> written(512, 0x77);
    const std::uint8_t write10[] = {0x2A, 0, 0, 0, 0, 100, 0, 0, 1, 0};
    // Writing replaces the block for this disk alone. A write into the shared bytes would also
    // change the second disk and the block held here, which the checks below compare.
    first.Execute(Sim::MakeCommand(write10, sizeof write10, Sim::DataDirection::ToDevice, 512, written.data()));
    EXPECT_EQ(first.Block(100), written);
    EXPECT_EQ(second.Block(100), std::vector<std::uint8_t>(image.begin(), image.begin() + 512));
    EXPECT_EQ(*blocks[0], second.Block(100)) << "the shared block itself is unchanged";
}

// The same calls on named semaphores give the same results and errnos on
// the real platform and the simulated one, which keeps its own in memory.
TEST(SimulatedPlatform, NamedSemaphoresAnswerAsTheRealOnes)
{
    // On the host the name is visible to the whole system, so the process id keeps runs side by
    // side from meeting in it.
    std::string const name = "/dravix-sim-semaphores-" + std::to_string(::getpid());
    // Runs one fixed series of calls on whichever platform it is given and returns what each step
    // answered, so that two platforms compare as two lists.
    auto const script = [&name](Platform& platform) {
        std::vector<std::string> seen;
        auto const note = [&seen](char const* step, bool ok) {
            // The errno is recorded for failures alone; after a success its value means nothing
            // and could differ between platforms.
            seen.push_back(std::string(step) + (ok ? " ok" : " errno " + std::to_string(errno)));
        };
        errno = 0;
        note("open missing", platform.OpenSemaphore(name, 0, 0, 0) != nullptr);
        // Starts at 1, so it can be taken once: the second take fails with EAGAIN until a post
        // brings the value back.
        void* const first = platform.OpenSemaphore(name, O_CREAT | O_EXCL, 0644, 1);
        note("create", first != nullptr);
        note("create again", platform.OpenSemaphore(name, O_CREAT | O_EXCL, 0644, 1) != nullptr);
        // A second opening of the same semaphore. The steps below cross between the two handles to
        // show that they share one count.
        void* const second = platform.OpenSemaphore(name, 0, 0, 0);
        note("open existing", second != nullptr);
        note("take", platform.TryWaitSemaphore(first) == 0);
        note("take taken", platform.TryWaitSemaphore(second) == 0);
        note("post", platform.PostSemaphore(second) == 0);
        note("take posted", platform.TryWaitSemaphore(first) == 0);
        // Unlinking removes the name but not the semaphore: opening by name fails from here on,
        // while a post through one handle can still be taken through the other.
        note("unlink", platform.UnlinkSemaphore(name) == 0);
        note("unlink again", platform.UnlinkSemaphore(name) == 0);
        note("open unlinked", platform.OpenSemaphore(name, 0, 0, 0) != nullptr);
        note("post unlinked", platform.PostSemaphore(first) == 0);
        note("take through the other handle", platform.TryWaitSemaphore(second) == 0);
        note("close", platform.CloseSemaphore(first) == 0 && platform.CloseSemaphore(second) == 0);
        return seen;
    };
    Core::SysMod::LinuxPlatform real;
    std::vector<std::string> const onTheHost = script(real);
    // Checked first, as the steps are picked by index below. Those two errnos are pinned by value,
    // so that two platforms failing alike in some other way would not pass.
    ASSERT_EQ(onTheHost.size(), 14u);
    EXPECT_EQ(onTheHost[2], "create again errno " + std::to_string(EEXIST));
    EXPECT_EQ(onTheHost[5], "take taken errno " + std::to_string(EAGAIN));
    Sim::SimulatedPlatform sim;
    EXPECT_EQ(script(sim), onTheHost);
    // With the name unlinked and both handles closed, the simulation must keep nothing.
    EXPECT_TRUE(sim.Semaphores().empty());
}

// A variable reads alike from the host's environment and from the simulated
// machine's, which holds none of the host's.
TEST(SimulatedPlatform, EnvironmentVariablesAnswerAsTheRealOnes)
{
    std::string const name = "DRAVIX_SIM_VARIABLE_" + std::to_string(::getpid());
    auto const read = [&name](Platform& platform) {
        std::string value = "untouched";
        bool const set = platform.EnvironmentVariable(name, value);
        // Joins the flag and the value: "0 untouched" is an unset variable whose output was left
        // alone, and "1 " one set to an empty text, which is not the same.
        return std::to_string(set) + " " + value;
    };
    std::vector<std::string> const expected = {"0 untouched", "1 a b=c", "1 ", "0 untouched"};

    Core::SysMod::LinuxPlatform real;
    std::vector<std::string> onTheHost = {read(real)};
    ::setenv(name.c_str(), "a b=c", 1);
    onTheHost.push_back(read(real));
    ::setenv(name.c_str(), "", 1);
    onTheHost.push_back(read(real));
    ::unsetenv(name.c_str());
    onTheHost.push_back(read(real));
    EXPECT_EQ(onTheHost, expected);

    ::setenv(name.c_str(), "the host's", 1);
    // Built while the host has the variable set, so the first read proves that nothing is taken
    // over from there.
    Sim::SimulatedPlatform sim;
    std::vector<std::string> simulated = {read(sim)};
    sim.SetEnvironmentVariable(name, "a b=c");
    simulated.push_back(read(sim));
    sim.SetEnvironmentVariable(name, "");
    simulated.push_back(read(sim));
    // An absent value unsets the variable, where the empty string above keeps it set.
    sim.SetEnvironmentVariable(name, std::nullopt);
    simulated.push_back(read(sim));
    ::unsetenv(name.c_str());
    EXPECT_EQ(simulated, expected);
}

TEST(SimulatedPlatform, PhysicalMemoryLibrariesAndClock)
{
    Sim::SimulatedPlatform sim;
    sim.SetPhysicalMemory(0xF0010, {'$', 'I', 'P', 'L'});
    Platform& platform = Platform::Current();

    const int memory = platform.Open("/dev/mem", O_RDONLY);
    ASSERT_GE(memory, 0);
    char read[4] = {};
    ASSERT_EQ(0xF0010, platform.Seek(memory, 0xF0010, SEEK_SET));
    ASSERT_EQ(4, platform.Read(memory, read, 4));
    EXPECT_EQ(0, std::memcmp(read, "$IPL", 4));
    // The mapping starts at 0xF0000, a page boundary as mmap requires, so the signature at 0xF0010
    // lies 0x10 into it.
    const void* mapped = platform.MapMemory(memory, 0x1000, 0xF0000);
    ASSERT_NE(nullptr, mapped);
    EXPECT_EQ(0, std::memcmp(static_cast<const char*>(mapped) + 0x10, "$IPL", 4));
    EXPECT_EQ(0, platform.UnmapMemory(mapped, 0x1000));
    EXPECT_EQ(0, platform.Close(memory));

    // Nothing is called through it; its address is what the symbol lookup has to return.
    static int marker = 0;
    sim.AddLibrary("/usr/lib64/libexample.so", {{"entry", &marker}});
    EXPECT_EQ(nullptr, platform.LoadLibrary("/usr/lib64/libmissing.so"));
    void* library = platform.LoadLibrary("/usr/lib64/libexample.so");
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(&marker, platform.FindSymbol(library, "entry"));
    EXPECT_EQ(nullptr, platform.FindSymbol(library, "other"));
    EXPECT_EQ(1u, sim.LibraryLoads("/usr/lib64/libexample.so"));

    const std::uint64_t start = platform.MonotonicMilliseconds();
    platform.Sleep(2000);
    platform.Sleep(50);
    EXPECT_EQ(start + 2050, platform.MonotonicMilliseconds());
    EXPECT_EQ((std::vector<std::uint32_t>{2000, 50}), sim.Sleeps());

    // A sleep that a wakeup ends: the whole time while it is not set, none
    // once it is.
    Common::Synchronization::Wakeup wakeup;
    // Empties the record of sleeps but does not turn the clock back, which the wall clock check
    // below relies on. Without it the list would still hold 2000 and 50.
    sim.ClearSleeps();
    EXPECT_FALSE(platform.SleepUntilWoken(wakeup, 500));
    wakeup.Set();
    EXPECT_TRUE(platform.SleepUntilWoken(wakeup, 500));
    EXPECT_EQ((std::vector<std::uint32_t>{500}), sim.Sleeps());

    // The wall clock starts at its fixed moment, moves on with the sleeps in
    // whole seconds, and can be set.
    EXPECT_EQ(Sim::SIMULATED_WALL_CLOCK + 2, platform.WallClock());
    // So far 2000 + 50 + 500 ms were slept, which is 2 whole seconds and 550 ms over. Setting the
    // clock drops that rest: otherwise the 999 ms below would already complete a second. As it is,
    // the 1 ms after them does.
    sim.SetWallClock(86400);
    EXPECT_EQ(86400, platform.WallClock());
    platform.Sleep(999);
    EXPECT_EQ(86400, platform.WallClock());
    platform.Sleep(1);
    EXPECT_EQ(86401, platform.WallClock());

    // Held, it stays where it is through sleeps and can still be set; let
    // go, it moves on from there.
    platform.Sleep(500);
    // From here sleeps no longer move the wall clock: the 5000 ms below leave it at 86401.
    sim.SetWallClockFollowsSleeps(false);
    platform.Sleep(5000);
    EXPECT_EQ(86401, platform.WallClock());
    sim.SetWallClock(172800);
    platform.Sleep(5000);
    EXPECT_EQ(172800, platform.WallClock());
    // The time slept while held is not made up for: 1000 ms more give 172800 + 1, not a jump over
    // the 5 seconds slept since the clock was set.
    sim.SetWallClockFollowsSleeps(true);
    platform.Sleep(1000);
    EXPECT_EQ(172801, platform.WallClock());
}

}  // namespace

}  // namespace SimulatedPlatformTest
