/*
 * Feeds chosen raw codes and identify data to the static decoders of PhysicalDrive and compares
 * the attribute texts they return with literal ones. The tables hold just the suffix of a text and
 * the loops put the prefix in front, so the whole string is still compared. Rows sit on both sides
 * of the ranges of known codes, so that a code that moves or a gap that gets filled shows up. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/devices/drives/PhysicalDrive.h"

namespace PhysicalDriveDecodersTest {

namespace {

using Schema::PhysicalDrive;

TEST(PhysicalDriveDecoders, LinkRatesBySASAndPCIeCodes)
{
    struct Case {
        unsigned char code;
        char const* sas;
        char const* pcie;
    };
    // Codes 1 to 3 have a text without the PCIe flag and none with it, while 8 to 12 have one
    // either way: 8 gives 1_5_GBPS or PCIE_GEN1.
    std::vector<Case> const cases = {
        {0, "UNKNOWN", "UNKNOWN"},           {1, "PHY_DISABLED", "UNKNOWN"}, {2, "NEGOTIATION_FAILED", "UNKNOWN"},
        {3, "SATA_SPIN_UP_HOLD", "UNKNOWN"}, {4, "UNKNOWN", "UNKNOWN"},      {7, "UNKNOWN", "UNKNOWN"},
        {8, "1_5_GBPS", "PCIE_GEN1"},        {9, "3_0_GBPS", "PCIE_GEN2"},   {10, "6_0_GBPS", "PCIE_GEN3"},
        {11, "12_0_GBPS", "PCIE_GEN4"},      {12, "22_5_GBPS", "PCIE_GEN5"}, {13, "UNKNOWN", "UNKNOWN"},
        {255, "UNKNOWN", "UNKNOWN"},
    };
    for (Case const& c : cases) {
        // The three decoders must agree on the suffix for the same code and flag; their texts
        // differ in the prefix alone.
        for (bool pcie : {false, true}) {
            std::string const suffix = pcie ? c.pcie : c.sas;
            EXPECT_EQ(PhysicalDrive::maximumLinkRate(c.code, pcie), "ATTR_VALUE_MAXIMUM_LINK_RATE_" + suffix);
            EXPECT_EQ(PhysicalDrive::negotiatedLinkRate(c.code, pcie), "ATTR_VALUE_NEGOTIATED_LINK_RATE_" + suffix);
            EXPECT_EQ(PhysicalDrive::negotiatedPhysicalLinkRate(c.code, pcie),
                      "ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_" + suffix);
        }
    }
}

TEST(PhysicalDriveDecoders, InterfaceTypeByDeviceTypeCode)
{
    // 255 has a text of its own although 254 is unknown, so high codes can't be handled as one
    // unknown range.
    std::vector<std::pair<unsigned char, char const*>> const cases = {
        {0, "UNKNOWN"},
        {1, "SATA"},
        {2, "SAS"},
        {3, "UNKNOWN"},
        {4, "UNKNOWN"},
        {5, "EXPANDER"},
        {6, "SEP"},
        {7, "CONTROLLER"},
        {8, "SMP"},
        {9, "NVME_HDD"},
        {10, "UNKNOWN"},
        {254, "UNKNOWN"},
        {255, "PHY_NOT_CONNECTED"},
    };
    for (auto const& [code, suffix] : cases) {
        // The cast makes a failure print the code as a number; an unsigned char would be streamed
        // as a character.
        EXPECT_EQ(PhysicalDrive::interfaceType(code), std::string("ATTR_VALUE_INTERFACE_") + suffix) << int(code);
    }
}

// Identify data with the members the decoders read.
PhysicalDrive::IdentifyData identify(unsigned char deviceType, unsigned int rpm, unsigned char deviceFlags = 0,
                                     unsigned short extraFlags = 0, unsigned short blockSize = 512)
{
    PhysicalDrive::IdentifyData data;
    data->bDeviceType = deviceType;
    data->dwRPM = rpm;
    data->bDeviceFlags = deviceFlags;
    data->wExtraDeviceFlags = extraFlags;
    data->wLogicalBlockSize = blockSize;
    return data;
}

TEST(PhysicalDriveDecoders, InterfaceProtocolAndMediaFromIdentifyData)
{
    struct Case {
        char const* what;
        PhysicalDrive::IdentifyData data;
        char const* interfaceEx;
        char const* protocol;
        char const* media;
    };
    // The solid-state flag 0x20 outranks both a speed of 7200 and device flag 1, as the second row
    // shows. Without it, rotation 1 means SSD, and rotation 0 stays unknown unless device flag 1
    // marks the disk as rotating. The expander gets the _4K ending but no medium, even with
    // rotation 1 and the flag set. 0xFFDF is all 16 bits except 0x20.
    std::vector<Case> const cases = {
        {"SAS SSD by rotation 1, 4K blocks", identify(2, 1, 0, 0, 4096), "SAS_SSD_4K", "SAS", "SSD"},
        {"SATA SSD by the solid-state flag", identify(1, 7200, 1, 0x20), "SATA_SSD", "SATA", "SSD"},
        {"NVMe SSD", identify(9, 1), "NVME_SSD", "NVME", "SSD"},
        {"SATA without rotation or flag", identify(1, 0), "SATA_UNKNOWN", "SATA", "OTHER"},
        {"SATA flagged rotating", identify(1, 0, 1), "SATA", "SATA", "HDD"},
        {"SAS spinning at 15000", identify(2, 15000), "SAS", "SAS", "HDD"},
        {"NVMe unknown medium, 4K", identify(9, 0, 0, 0, 4096), "NVME_UNKNOWN_4K", "NVME", "OTHER"},
        {"NVMe spinning", identify(9, 7200), "NVME_HDD", "NVME", "HDD"},
        {"expander, 4K", identify(5, 1, 0, 0x20, 4096), "EXPANDER_4K", "OTHER", "OTHER"},
        {"unknown device type", identify(3, 7200), "UNKNOWN", "OTHER", "OTHER"},
        {"flag bits other than the solid-state one", identify(2, 0, 0, 0xFFDF), "SAS_UNKNOWN", "SAS", "OTHER"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(PhysicalDrive::interfaceTypeEx(c.data), std::string("ATTR_VALUE_INTERFACE_") + c.interfaceEx)
            << c.what;
        EXPECT_EQ(PhysicalDrive::protocolType(c.data), std::string("ATTR_VALUE_PROTOCOL_") + c.protocol) << c.what;
        EXPECT_EQ(PhysicalDrive::mediaType(c.data), std::string("ATTR_VALUE_MEDIA_TYPE_") + c.media) << c.what;
    }
}

TEST(PhysicalDriveDecoders, ShingledRecordingSupportTakesTheFirstSetBit)
{
    // The lowest set bit wins: 0x2800 is 0x0800 and 0x2000 together and gives HA, 0x3000 is 0x1000
    // and 0x2000 and gives HM. 0xFFFFC7FF sets all bits but these three.
    std::vector<std::pair<unsigned int, char const*>> const cases = {
        {0, "NONE"},    {0x0800, "HA"}, {0x1000, "HM"},       {0x2000, "DM"},
        {0x2800, "HA"}, {0x3000, "HM"}, {0xFFFFC7FF, "NONE"},
    };
    for (auto const& [flags, suffix] : cases) {
        PhysicalDrive::IdentifyData data;
        data->dwMiscDriveFlags = flags;
        EXPECT_EQ(PhysicalDrive::shingledMagneticRecordingSupport(data),
                  std::string("ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_") + suffix)
            << std::hex << flags;
    }
}

TEST(PhysicalDriveDecoders, LastFailureReasonCoversTheTableAndItsGaps)
{
    std::vector<std::pair<unsigned char, char const*>> const cases = {
        {0x00, "NO_FAILURE"},
        {0x01, "INIT_REPLACEMENT_TOO_SMALL"},
        {0x09, "MEDIUM_ERROR_1"},
        {0x24, "DRIVE_NOT_IN_48BIT_MODE"},
        {0x2B, "WRITE_RETRIES_FAILED"},
        {0x2C, "UNKNOWN"},
        {0x2F, "UNKNOWN"},
        {0x30, "INVALID_TARGET_TSH"},
        {0x38, "PHY_RESET_FAILED"},
        {0x39, "UNKNOWN"},
        {0x40, "ONLY_ONE_CTLR_CAN_SEE_DRIVE"},
        {0x42, "UNEXPECTED_REPLACEMENT"},
        {0x43, "UNKNOWN"},
        {0x4C, "PD_SED_QUAL_FAILED"},
        {0x4D, "PD_SED_CMD_FAILED"},
        {0x4E, "UNKNOWN"},
        {0x52, "PD_SED_LOCKOUT"},
        {0x53, "UNKNOWN"},
        {0x7F, "UNKNOWN"},
        {0x80, "OFFLINE_ERASE"},
        {0x83, "OFFLINE_ERASE_COMPLETE"},
        {0x84, "UNKNOWN"},
        {0xFF, "UNKNOWN"},
    };
    for (auto const& [code, word] : cases) {
        EXPECT_EQ(PhysicalDrive::lastFailureReason(code), std::string("ATTR_VALUE_LAST_FAILURE_REASON_") + word)
            << std::hex << int(code);
    }
    int known = 0;
    // Counts the codes whose text isn't UNKNOWN, which also covers codes the table above leaves
    // out. Code 0 is skipped because its NO_FAILURE would add one. The counter is an int, since an
    // unsigned char would wrap before reaching 256.
    for (int code = 1; code < 256; ++code) {
        known += PhysicalDrive::lastFailureReason(static_cast<unsigned char>(code)) !=
                 "ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN";
    }
    EXPECT_EQ(known, 62) << "every listed reason has its own text";
}

} // namespace

}  // namespace PhysicalDriveDecodersTest
