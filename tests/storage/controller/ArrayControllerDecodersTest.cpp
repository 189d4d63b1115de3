/*
 * Pins the texts that the static decoders of ArrayController return for raw controller codes.
 * Decoders of one byte go through expectTable, which takes code and text pairs and a lambda that
 * narrows the code and calls the decoder. The priority decoders take several inputs and the cache
 * disable code is 16 bits wide, so those tests loop over tables of their own. The code tables also
 * hold values past the named ones, up to the largest of the type, which fixes the fallback text.
 * The tests share no state and need no controller object, so their order is free.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/devices/controllers/ArrayController.h"

namespace ArrayControllerDecodersTest {

namespace {

using Schema::ArrayController;

// The code is wider than the byte the decoders take, so entries can be written as plain numbers;
// the lambda given to expectTable does the narrowing.
struct CodeCase {
    unsigned int code;
    char const* text;
};

// The explicit initializer_list parameter lets callers pass a bare braced table, while Decode is
// deduced from the lambda. The result of decode has to be a string object: with two char pointers
// EXPECT_EQ would compare addresses, not text.
template <class Decode>
void expectTable(char const* decoder, std::initializer_list<CodeCase> cases, Decode decode)
{
    for (CodeCase const& item : cases) {
        // The decoder name and code are streamed because all tables fail on this same line; a
        // wrong entry then reads like xrbSupport(8). EXPECT keeps the loop going, so one run lists
        // all wrong entries.
        EXPECT_EQ(decode(item.code), item.text) << decoder << "(" << item.code << ")";
    }
}

TEST(ArrayControllerDecoders, ExpandPriority)
{
    struct Case {
        unsigned short delay;
        unsigned char priority;
        char const* text;
    };
    // Delay 0 gives MEDIUM even with priority 200, so the delay is looked at before the priority.
    // With a delay set, 0 is LOW, 1 and 117 are MEDIUM and 118 is HIGH, which pins both edges of
    // the middle range.
    Case const cases[] = {
        {0, 200, "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM"}, {0, 0, "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM"},
        {5, 0, "ATTR_VALUE_EXPAND_PRIORITY_LOW"},      {5, 1, "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM"},
        {5, 117, "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM"}, {5, 118, "ATTR_VALUE_EXPAND_PRIORITY_HIGH"},
        {65535, 255, "ATTR_VALUE_EXPAND_PRIORITY_HIGH"},
    };
    for (Case const& item : cases) {
        // The cast to int makes the priority print as a number; an unsigned char would be streamed
        // as a character.
        EXPECT_EQ(ArrayController::expandPriority(item.delay, item.priority), item.text)
            << item.delay << "/" << int(item.priority);
    }
}

TEST(ArrayControllerDecoders, RebuildPriority)
{
    struct Case {
        bool rapid;
        unsigned short delay;
        unsigned char priority;
        char const* text;
    };
    // Without rapid the edges are those of the expand priority, and 'L' (76) is just another
    // MEDIUM. With rapid the same 76 is MEDIUM_HIGH, and the scale does not simply rise: 64 is
    // LOW, 65 HIGH, 68 and 72 MEDIUM, 77 HIGH again. Delay 0 with rapid gives HIGH although
    // priority 0 with delay 5 gives LOW.
    Case const cases[] = {
        {false, 0, 200, "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM"},
        {false, 5, 0, "ATTR_VALUE_REBUILD_PRIORITY_LOW"},
        {false, 5, 117, "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM"},
        {false, 5, 118, "ATTR_VALUE_REBUILD_PRIORITY_HIGH"},
        {false, 5, 'L', "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM"},
        {true, 0, 0, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
        {true, 5, 0, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW"},
        {true, 5, 64, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW"},
        {true, 5, 65, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
        {true, 5, 68, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM"},
        {true, 5, 72, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM"},
        {true, 5, 76, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH"},
        {true, 5, 77, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
        {true, 5, 117, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
        {true, 5, 118, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
    };
    for (Case const& item : cases) {
        EXPECT_EQ(ArrayController::rebuildPriority(item.rapid, item.delay, item.priority), item.text)
            << item.rapid << "/" << item.delay << "/" << int(item.priority);
    }
}

TEST(ArrayControllerDecoders, RedundancyFailReason)
{
    // Code 0 decodes to an empty text, not to the unknown reason. Codes 7 and 8 share one text, so
    // the text cannot be turned back into a code.
    expectTable("redundancyFailReason",
                {{0, ""},
                 {1, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_NOT_INSTALLED"},
                 {2, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_MODEL_MISMATCH"},
                 {3, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_ICL_NOT_ESTABLISHED"},
                 {4, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_FIRMWARE_MISMATCH"},
                 {5, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_SIZE_MISMATCH"},
                 {6, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_FAILURE"},
                 {7, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY"},
                 {8, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY"},
                 {9, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_INVALID_DRIVE_FOR_REDUNDANCY"},
                 {10, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_EXPANSION_IN_PROGRESS"},
                 {11, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON"},
                 {255, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON"}},
                [](unsigned int code) {
                    // The cast wraps above 255: an entry of 256 would test code 0 again, so table
                    // codes must stay within a byte.
                    return ArrayController::redundancyFailReason(static_cast<unsigned char>(code));
                });
}

TEST(ArrayControllerDecoders, XrbSupport)
{
    // Here 0 is a proper answer with its own text, and the unknown text starts at 8, right after
    // the last named code.
    expectTable("xrbSupport",
                {{0, "ATTR_VALUE_XRB_SUPPORT_DRIVE_SUPPORTED"},
                 {1, "ATTR_VALUE_XRB_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED"},
                 {2, "ATTR_VALUE_XRB_SUPPORT_SATA_DRIVE_NOT_SUPPORTED"},
                 {3, "ATTR_VALUE_XRB_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED"},
                 {4, "ATTR_VALUE_XRB_SUPPORT_UNRECOGNIZED_DRIVE"},
                 {5, "ATTR_VALUE_XRB_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE"},
                 {6, "ATTR_VALUE_XRB_SUPPORT_UNSUPPORTED_BLOCK_SIZE"},
                 {7, "ATTR_VALUE_XRB_SUPPORT_UNSUPPORTED_SMR_DRIVE"},
                 {8, "ATTR_VALUE_XRB_SUPPORT_UNKNOWN"},
                 {255, "ATTR_VALUE_XRB_SUPPORT_UNKNOWN"}},
                [](unsigned int code) { return ArrayController::xrbSupport(static_cast<unsigned char>(code)); });
}

TEST(ArrayControllerDecoders, ForcedTransferModeAndWidth)
{
    // Code 2 lies between named codes and still falls back to automatic detection, the text of
    // code 0. The same text is expected for 11 and 255, so a caller cannot tell an unknown code
    // from 0.
    expectTable("forcedTransferMode",
                {{0, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION"},
                 {1, "ATTR_VALUE_FORCED_TRANSFER_MODE_ASYNCHRONOUS"},
                 {2, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION"},
                 {3, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_SCSI_DISABLE"},
                 {4, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_SCSI_ENABLE"},
                 {5, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_2_DISABLE"},
                 {6, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_2_ENABLE"},
                 {7, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_3_DISABLE"},
                 {8, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_3_ENABLE"},
                 {9, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_DISABLE"},
                 {10, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_ENABLE"},
                 {11, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION"},
                 {255, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION"}},
                [](unsigned int code) { return ArrayController::forcedTransferMode(static_cast<unsigned char>(code)); });
    // Only code 1 has a text of its own among the tested values; 2 and 255 share the text of 0.
    expectTable("forcedTransferWidth",
                {{0, "ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION"},
                 {1, "ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW"},
                 {2, "ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION"},
                 {255, "ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION"}},
                [](unsigned int code) {
                    return ArrayController::forcedTransferWidth(static_cast<unsigned char>(code));
                });
}

TEST(ArrayControllerDecoders, DevicePathSelectionMethod)
{
    // Unlike the transfer decoders, an unlisted code does not fall back to the text of 0: 5 and
    // 255 give UNKNOWN.
    expectTable("devicePathSelectionMethod",
                {{0, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_AUTOMATIC"},
                 {1, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_SHORTEST_PATH"},
                 {2, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_LOAD_BALANCED"},
                 {3, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_LONGEST_PATH"},
                 {4, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_ACTIVE_LOAD_BALANCED"},
                 {5, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN"},
                 {255, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN"}},
                [](unsigned int code) {
                    return ArrayController::devicePathSelectionMethod(static_cast<unsigned char>(code));
                });
}

TEST(ArrayControllerDecoders, CacheDisableCode)
{
    // The position is the code, from WRONG_BOARD at 0 to CABLE_TO_BACKUP_SOURCE_ERROR at 33. The
    // unnamed codes 10, 11, 15 and 16 need their placeholder entries, since leaving one out would
    // shift the codes behind it.
    char const* const suffixes[] = {
        "WRONG_BOARD",
        "LOW_BATTERIES",
        "BY_COMMAND_0XC2",
        "LOW_RESOURCES",
        "ACCEL_BOARD_NOT_ATTACHED",
        "EXPAND_IN_PROGRESS",
        "GB_FW_VERSION_MISMATCH",
        "NO_RESPONSE_REQUIRES_REBOOT",
        "CACHE_SIZE_MISMATCH_REDUNDANT_ENV",
        "CACHE_FAILURE_OTHER_CONTROLLER_ERROR",
        "UNKNOWN_OR_DEPRECATED",
        "UNKNOWN_OR_DEPRECATED",
        "DUZOVUVEZO_CAPACITOR_CHARGE_IS_LOW",
        "DUZOVUVEZO_FLASH_MEMORY_ERASING",
        "FAILURE_CLEARED_REQUIRES_REBOOT",
        "UNKNOWN_OR_DEPRECATED",
        "UNKNOWN_OR_DEPRECATED",
        "UNRECOVERABLE_ECC_READ_ERRORS",
        "DATA_NOT_WRITTEN_TO_CACHE",
        "SET_CONFIG_ISSUED",
        "EXCESSIVE_ECC_ERRORS",
        "EXCESSIVE_ECC_ERRORS_AT_POST",
        "BATTERY_HOT_REMOVED",
        "NOT_ENOUGH_BATTERIES",
        "INCOMPATIBLE_CACHE_MODULE_FW",
        "WRONG_BACKUP_SOURCE",
        "DUZOVUVEZO_CAPACITOR_NOT_ATTACHED",
        "DUZOVUVEZO_BACKUP_OPERATION_FAILED",
        "DUZOVUVEZO_RESTORE_OPERATION_FAILED",
        "DUZOVUVEZO_HARDWARE_FAILURE",
        "DUZOVUVEZO_CAPACITOR_CHARGE_FAILED",
        "INCOMPATIBLE_CACHE_MODULE",
        "CHARGER_FAILED",
        "CABLE_TO_BACKUP_SOURCE_ERROR",
    };
    // Being a std::string, the prefix can be joined to a suffix with +, which two char pointers
    // cannot.
    std::string const prefix = "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_";
    for (unsigned short code = 0; code < std::size(suffixes); ++code) {
        EXPECT_EQ(ArrayController::cacheDisableCode(code), prefix + suffixes[code]) << code;
    }
    // 34 is the first code past the table. 256 catches a decoder that cuts the code to a byte, as
    // that would answer WRONG_BOARD, the text of 0.
    for (unsigned short code : {34, 35, 255, 256, 65535}) {
        EXPECT_EQ(ArrayController::cacheDisableCode(code), prefix + "UNKNOWN_OR_DEPRECATED") << code;
    }
}

} // namespace

}  // namespace ArrayControllerDecodersTest
