// A drive's read failures are written by the diagnostic read that met them
// (on the report thread) while another thread may copy the drive (the event
// poller's private tree) or read the list for a dump: every one of these
// takes the list's lock, and a reader keeps a copy, never the list itself.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "storage/devices/drives/PhysicalDrive.h"

namespace {

TEST(DriveReadFailuresThreads, ReadAndCopiedWhileAReadRecordsAndForgets)
{
    Schema::PhysicalDrive drive("", 5, Schema::PhysicalDrive::DRIVE_TYPE_DATA);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            for (auto const& entry : drive.readFailures().entries()) {
                EXPECT_EQ(entry.structure, "CONFIGURATION_DATA");
            }
            Schema::PhysicalDrive const copied(drive);
            EXPECT_LE(copied.readFailures().entries().size(), 2u);
        }
    });
    SCSIStatus const failed;
    for (int round = 0; round < 2000; ++round) {
        drive.recordReadFailure("CONFIGURATION_DATA", std::string(), failed);
        drive.recordReadFailure("CONFIGURATION_DATA", "again", failed);
        drive.forgetReadFailures("CONFIGURATION_DATA");
    }
    done.store(true);
    reader.join();
    EXPECT_TRUE(drive.readFailures().entries().empty());
}

}  // namespace
