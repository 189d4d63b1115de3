/*
 * Checks the functions that turn raw status and configuration codes into attribute value names.
 * Each test walks a table of codes and expected names, calling one static function of LogicalDrive
 * per row, so no device tree or controller is needed and the rows do not depend on each other. The
 * tables concentrate on gaps and edges in the code ranges, where the fallback differs from
 * function to function: an unknown name, a general reason, OK or an empty text.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/containers/CopyPtr.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace LogicalDriveDecodersTest {

namespace {

using Schema::LogicalDrive;

struct CodeCase {
    unsigned char code;
    char const* text;
};

// The named codes are not contiguous: 8 and 9 fall in a gap between 7 and 10 and must give
// unknown, as do codes above 10.
TEST(LogicalDriveDecoders, DataDistributionMode)
{
    CodeCase const cases[] = {
        {0, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_OS_MAPPING"},
        {2, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_BLOCK_INTERLEAVE_MAPPING"},
        {7, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_PARITY_GROUP_MAPPING"},
        {8, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN"},
        {9, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN"},
        {10, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING"},
        {11, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN"},
        {255, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN"},
    };
    for (CodeCase const& c : cases) {
        // The cast to int makes a failure print the code as a number; an unsigned char would be
        // printed as a character.
        EXPECT_EQ(c.text, LogicalDrive::dataDistributionMode(c.code)) << int(c.code);
    }
}

// Only 0 means success. The specific reasons sit among 0x81 to 0x85, and their neighbours 128 and
// 134 fall back to the general reason, so an unlisted code still counts as a failure.
TEST(LogicalDriveDecoders, ExpandFailureReason)
{
    CodeCase const cases[] = {
        {0, "ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS"},
        {1, "ATTR_VALUE_EXPAND_FAILURE_REASON_ANY"},
        {2, "ATTR_VALUE_EXPAND_FAILURE_REASON_ANY"},
        {128, "ATTR_VALUE_EXPAND_FAILURE_REASON_ANY"},
        {0x81, "ATTR_VALUE_EXPAND_FAILURE_REASON_CACHE_BOARD_MISSING"},
        {0x83, "ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR"},
        {0x85, "ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR"},
        {134, "ATTR_VALUE_EXPAND_FAILURE_REASON_ANY"},
        {255, "ATTR_VALUE_EXPAND_FAILURE_REASON_ANY"},
    };
    for (CodeCase const& c : cases) {
        EXPECT_EQ(c.text, LogicalDrive::expandFailureReason(c.code)) << int(c.code);
    }
}

// Code 4 also yields OK, so an OK here does not prove that the code was 0.
TEST(LogicalDriveDecoders, TransformationCapabilityStatus)
{
    CodeCase const cases[] = {
        {0, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK"},
        {1, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_NOT_CONFIGURED"},
        {3, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS"},
        {4, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK"},
    };
    for (CodeCase const& c : cases) {
        EXPECT_EQ(c.text, LogicalDrive::transformationCapabilityStatus(c.code)) << int(c.code);
    }
}

// The erase flag 0x80 counts only while the unit status is 0: status 1 with the flag stays failed.
// The other flag bits, 0x7F together, change nothing. Status 15 reports an erase without the flag.
TEST(LogicalDriveDecoders, VolumeStatusFromUnitStatusAndEraseFlag)
{
    struct Case {
        unsigned char unitStatus;
        unsigned char unitFlags;
        char const* text;
    };
    Case const cases[] = {
        {0, 0x00, "ATTR_VALUE_STATUS_OK"},
        {0, 0x80, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {0, 0x7F, "ATTR_VALUE_STATUS_OK"},
        {1, 0x80, "ATTR_VALUE_STATUS_FAILED"},
        {15, 0, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {16, 0, "ATTR_VALUE_STATUS_UNKNOWN"},
        {17, 0, "ATTR_VALUE_STATUS_UNKNOWN"},
        {18, 0, "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
        {31, 0, "ATTR_VALUE_STATUS_MANAGED_SED_LOCKED"},
        {32, 0, "ATTR_VALUE_STATUS_UNKNOWN"},
        {255, 0x80, "ATTR_VALUE_STATUS_UNKNOWN"},
    };
    for (Case const& c : cases) {
        // A default-constructed copy_ptr already owns a status, so the fields can be written at
        // once; a new one per row keeps flags from carrying over.
        Common::copy_ptr<_LOGICAL_DRIVE_STATUS> status;
        status->bUnitStatus = c.unitStatus;
        status->bUnitFlags = c.unitFlags;
        EXPECT_EQ(c.text, LogicalDrive::volumeStatus(status)) << int(c.unitStatus) << "/" << int(c.unitFlags);
    }
}

// The mode picks the family and the other two values pick the member. For mode 2 only a consumed
// value of exactly 1 gives RAID 1, while 0 and 3 give RAID 10. Distribution 7 turns RAID 5 into
// 50, and 10 turns RAID 6 into 60. Combinations without a level give an empty text.
TEST(LogicalDriveDecoders, FaultTolerance)
{
    struct Case {
        unsigned short modeWord;
        unsigned char distribution;
        unsigned short consumed;
        char const* text;
    };
    Case const cases[] = {
        {0, 0, 0, "ATTR_VALUE_RAID_0"},
        {0x0100, 0, 0, "ATTR_VALUE_RAID_0"}, // decoded by the low byte
        {1, 0, 0, "ATTR_VALUE_RAID_4"},
        {2, 0, 1, "ATTR_VALUE_RAID_1"},
        {2, 0, 0, "ATTR_VALUE_RAID_10"},
        {2, 0, 3, "ATTR_VALUE_RAID_10"},
        {3, 2, 0, "ATTR_VALUE_RAID_5"},
        {3, 7, 0, "ATTR_VALUE_RAID_50"},
        {4, 0, 0, "ATTR_VALUE_RAID_51"},
        {5, 2, 0, "ATTR_VALUE_RAID_6"},
        {5, 10, 0, "ATTR_VALUE_RAID_60"},
        {6, 2, 2, "ATTR_VALUE_RAID_1ADM"},
        {6, 2, 3, "ATTR_VALUE_RAID_10ADM"},
        {6, 3, 2, ""},
        {7, 2, 0, ""},
        {255, 0, 0, ""},
    };
    for (Case const& c : cases) {
        // The mode arrives as a 16-bit word but is decoded from its low byte: 0x0100 & 0xFF = 0,
        // hence RAID 0.
        unsigned char const mode = static_cast<unsigned char>(c.modeWord & 0xFF);
        EXPECT_EQ(c.text, LogicalDrive::faultTolerance(mode, c.distribution, c.consumed))
            << c.modeWord << "/" << int(c.distribution) << "/" << c.consumed;
    }
}

} // namespace

}  // namespace LogicalDriveDecodersTest
