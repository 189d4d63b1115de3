// The controllers' serial-output logs: where they are found and how they
// are read (whole up to 512 MiB, else the tail behind a warning banner).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "common/text/Concat.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/SDReportHelper.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/TypedDevice.h"

namespace SerialOutputLogsTest {

namespace {

using TVKSDL_PRIVATE::SDReportHelper;

// The trailing slash is part of the value that GetSOBLogLocation is expected to return. The reader
// puts a slash of its own between directory and name, so paths it builds hold two in a row, as in
// "serial_output//slot.5".
char const SPOOL[] = "/var/spool/norvel/qvmon/registry/serial_output/";

// The outcome of one read. When ok is false, bytes stays empty, so a failed read and an empty log
// differ only in ok.
struct Read {
    bool ok = false;
    std::string bytes;
};

// Reads one log from SPOOL and copies it into a string. It also checks for every caller that a
// failed read leaves no buffer and a zero length behind.
Read readLog(std::string const& name)
{
    Common::Compression::_ZipDataStream out;
    Read result;
    result.ok = SDReportHelper::ReadFileToMemory(SPOOL, name, out);
    if (result.ok) {
        // A successful read hands its buffer to the caller. Taking ownership before the copy frees
        // it even if assign throws.
        std::unique_ptr<unsigned char[]> const owned(out.data);
        result.bytes.assign(reinterpret_cast<char const*>(out.data), out.length);
    } else {
        EXPECT_EQ(out.data, nullptr);
        EXPECT_EQ(out.length, 0u);
    }
    return result;
}

TEST(SerialOutputLogs, LocationBySlot)
{
    auto& globals = TVKSDL_PRIVATE::SDLGlobals();
    // The root device is global state shared with other tests, so it is put back at the end. The
    // checks in between are EXPECT rather than ASSERT, since an early return would skip that step.
    StorageTest::DevicePtr const saved = globals.rootDevice;
    StorageTest::DevicePtr const root = StorageTest::typed("ATTR_VALUE_TYPE_MOD_ROOT", "root");
    StorageTest::DevicePtr const embedded = StorageTest::typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "E0");
    StorageTest::put(embedded, "ATTR_NAME_SLOT", "0");
    StorageTest::DevicePtr const noSlot = StorageTest::typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "N");
    StorageTest::DevicePtr const unknownSlot = StorageTest::typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "U");
    StorageTest::put(unknownSlot, "ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN");
    root->receive(embedded);
    root->receive(noSlot);
    root->receive(unknownSlot);
    globals.rootDevice = root;

    std::string directory = "x", current = "unchanged", older = "unchanged";
    EXPECT_TRUE(SDReportHelper::GetSOBLogLocation("E0", directory, current, older));
    EXPECT_EQ(directory, SPOOL);
    EXPECT_EQ(current, "slot.0");
    EXPECT_EQ(older, "slot.0.old");
    // N has no slot attribute, U has the unknown value, "E" is only a prefix of the real id "E0",
    // and the last two match no device.
    for (char const* id : {"N", "U", "E", "", "nobody"}) {
        // Refilled on each pass, so that an empty directory afterwards proves this call cleared
        // it, while the two names must come back untouched.
        directory = "x";
        current = older = "unchanged";
        EXPECT_FALSE(SDReportHelper::GetSOBLogLocation(id, directory, current, older)) << id;
        EXPECT_EQ(directory, "") << id;
        EXPECT_EQ(current + older, "unchangedunchanged") << id;
    }
    globals.rootDevice = saved;
}

TEST(SerialOutputLogs, SmallFilesWhole)
{
    Sim::SimulatedPlatform sim;
    // The length is given because the text holds a zero byte: 3 + 1 + 5 = 9. Without it the string
    // would end after "log".
    sim.Tree().AddFile(Common::Concat({SPOOL, "slot.1"}), std::string("log\0line\n", 9));
    sim.Tree().AddFile(Common::Concat({SPOOL, "slot.2"}), "");
    EXPECT_EQ(readLog("slot.1").bytes, std::string("log\0line\n", 9));
    Read const empty = readLog("slot.2");
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.bytes, "");
    EXPECT_FALSE(readLog("slot.3").ok);
    // The failure is registered under the path with the doubled slash, the form in which the
    // reader opens the file.
    sim.FailPath(Common::Concat({SPOOL, "/slot.1"}), EACCES);
    EXPECT_FALSE(readLog("slot.1").ok);
}

// 512 MiB is carried whole (sparse files, so the disk stays empty); one byte
// more gives the banner naming the path read and the last 128 KiB.
TEST(SerialOutputLogs, LimitAndTail)
{
    Sim::SimulatedPlatform sim;
    unsigned long long const limit = SDReportHelper::SerialLogLimit;
    ASSERT_EQ(limit, 536870912ull);
    sim.Tree().WriteAt(Common::Concat({SPOOL, "slot.4"}), limit - 4, "last", 4);
    // Five bytes at limit - 4 end at limit + 1, one byte over. The "F" below lands on the first
    // byte of the last 131072, so it must directly follow the banner.
    sim.Tree().WriteAt(Common::Concat({SPOOL, "slot.5"}), limit + 1 - 5, "last!", 5);
    sim.Tree().WriteAt(Common::Concat({SPOOL, "slot.5"}), limit + 1 - 131072, "F", 1);

    Read const whole = readLog("slot.4");
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.bytes.size(), limit);
    // The two zero bytes before "last" come from the unwritten part of the sparse file.
    EXPECT_EQ(whole.bytes.substr(whole.bytes.size() - 6), std::string("\0\0last", 6));

    Read const tail = readLog("slot.5");
    ASSERT_TRUE(tail.ok);
    std::string const banner =
        "========== WARNING ==========\n"
        "Controller log file \"/var/spool/norvel/qvmon/registry/serial_output//slot.5\" is too large for an KVR "
        "report.\n"
        "Only the last 128K Bytes (approx) will be included in this report.\n"
        "If needed, the file can be copied from the file system manually.\n"
        "=============================\n\n\n";
    // 249 is the fixed text of the banner; the rest is the path: directory, added slash and the
    // six characters of "slot.5". These size checks are ASSERTs because the lines below index into
    // the text.
    ASSERT_EQ(banner.size(), 249u + std::string(SPOOL).size() + 1 + 6);
    ASSERT_EQ(tail.bytes.size(), banner.size() + 131072);
    EXPECT_EQ(tail.bytes.substr(0, banner.size()), banner);
    EXPECT_EQ(tail.bytes[banner.size()], 'F');
    EXPECT_EQ(tail.bytes.substr(tail.bytes.size() - 5), "last!");
}

} // namespace

}  // namespace SerialOutputLogsTest
