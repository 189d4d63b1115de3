/*
 * Runs DecodeSenseData over hand-built 32-byte sense buffers and compares the key, ASC, ASCQ and
 * key-specific bytes it returns. Two builders fill the fixed and the descriptor layout, and a
 * table pairs each buffer with the number of bytes that came back. Bytes past that number stay
 * filled in, so a decoder that reads too far returns a nonzero value and fails the row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "command/scsi/SenseData.h"

namespace SenseDataTest {

namespace {

struct Case {
    char const* name;
    std::vector<std::uint8_t> sense;
    std::uint32_t length;  // bytes that came back
    std::uint8_t key, asc, ascq, sks, info0, info1;
};

std::vector<std::uint8_t> fixed(std::uint8_t code, std::uint8_t additional)
{
    std::vector<std::uint8_t> s(32, 0);
    s[0] = code;
    s[2] = 0xF3;  // flag bits above the key
    // Counts the bytes after byte 7: 10 reaches byte 17 and covers the key-specific bytes, while 6
    // ends at byte 13, so ASCQ still decodes and bytes 15 to 17 must read as zero.
    s[7] = additional;
    s[12] = 0x11;
    s[13] = 0x04;
    s[15] = 0x80;
    s[16] = 0x12;
    s[17] = 0x34;
    return s;
}

std::vector<std::uint8_t> descriptor(std::uint8_t code, std::uint8_t additional, std::uint8_t firstDescriptor)
{
    std::vector<std::uint8_t> s(32, 0);
    s[0] = code;
    s[1] = 0x03;
    s[2] = 0x11;
    s[3] = 0x00;
    s[7] = additional;
    s[8] = firstDescriptor;
    // Six bytes follow, so the descriptor spans bytes 8 to 15; a reply of 12 bytes ends just
    // before its values at 12 to 14.
    s[9] = 0x06;
    s[12] = 0x80;
    s[13] = 0x00;
    s[14] = 0x40;
    return s;
}

TEST(SenseData, DecodedByResponseCodeFromReturnedBytesOnly)
{
    Case const cases[] = {
        {"fixed 70h", fixed(0x70, 10), 32, 3, 0x11, 0x04, 0x80, 0x12, 0x34},
        {"fixed 71h, valid bit set", fixed(0xF1, 10), 18, 3, 0x11, 0x04, 0x80, 0x12, 0x34},
        {"fixed, six additional bytes", fixed(0x70, 6), 32, 3, 0x11, 0x04, 0, 0, 0},
        {"fixed, cut after byte 12", fixed(0x70, 10), 13, 3, 0x11, 0, 0, 0, 0},
        {"fixed, header only", fixed(0x70, 10), 8, 3, 0, 0, 0, 0, 0},
        {"descriptor 72h with key-specific descriptor", descriptor(0x72, 8, 0x02), 16, 3, 0x11, 0, 0x80, 0x00, 0x40},
        {"descriptor 73h without descriptors", descriptor(0x73, 0, 0x02), 32, 3, 0x11, 0, 0, 0, 0},
        {"descriptor, another descriptor first", descriptor(0x72, 8, 0x00), 32, 3, 0x11, 0, 0, 0, 0},
        {"descriptor, descriptor cut off", descriptor(0x72, 8, 0x02), 12, 3, 0x11, 0, 0, 0, 0},
        {"unknown response code", fixed(0x7F, 10), 32, 0, 0, 0, 0, 0, 0},
        {"nothing came back", fixed(0x70, 10), 0, 0, 0, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SenseFields const f = DecodeSenseData(c.sense.data(), c.length);
        EXPECT_EQ(c.key, f.senseKey);
        EXPECT_EQ(c.asc, f.asc);
        EXPECT_EQ(c.ascq, f.ascq);
        EXPECT_EQ(c.sks, f.senseKeySpecific);
        EXPECT_EQ(c.info0, f.senseKeySpecificInfo[0]);
        EXPECT_EQ(c.info1, f.senseKeySpecificInfo[1]);
    }
    // A null buffer has to give a zero key even with a nonzero length.
    SenseFields const none = DecodeSenseData(nullptr, 32);
    EXPECT_EQ(0, none.senseKey);
}

}  // namespace

}  // namespace SenseDataTest
