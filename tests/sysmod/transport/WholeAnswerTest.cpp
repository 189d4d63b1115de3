#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sysmod/transport/WholeAnswer.h"

namespace WholeAnswerTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

struct ScsiCase {
    char const* name;
    Bytes cdb;
    Bytes header;  // the answer's first bytes (the rest zero)
    std::uint32_t received;
    std::uint32_t allocation;
    std::uint32_t needed;
};

TEST(WholeAnswer, ScsiAnswersByKind)
{
    ScsiCase const cases[] = {
        // Standard INQUIRY data declaring 36 bytes, asked into 96.
        {"inquiry, whole underrun", {0x12, 0, 0, 0, 0x60, 0}, {0, 0, 5, 2, 31}, 36, 96, 36},
        {"inquiry, short", {0x12, 0, 0, 0, 0x60, 0}, {0, 0, 5, 2, 31}, 8, 96, 36},
        {"inquiry, header not yet come", {0x12, 0, 0, 0, 0x60, 0}, {0, 0, 5}, 3, 96, 5},
        {"inquiry, declared beyond the allocation", {0x12, 0, 0, 0, 0x24, 0}, {0, 0, 5, 2, 91}, 36, 36, 36},
        // A vital product data page: 4 + bytes 2-3.
        {"serial page, whole underrun", {0x12, 1, 0x80, 0, 0xFF, 0}, {0, 0x80, 0, 4}, 8, 255, 8},
        {"identification page, short", {0x12, 1, 0x83, 0, 0x9D, 0}, {0, 0x83, 0, 0x20}, 16, 157, 36},
        {"page, the CDB asks less than the buffer", {0x12, 1, 0x80, 0, 0x06, 0}, {0, 0x80, 0, 0x10}, 6, 255, 6},
        {"mode sense (6)", {0x1A, 0, 0x3F, 0, 0xFF, 0}, {0x17}, 24, 255, 24},
        {"mode sense (6), short", {0x1A, 0, 0x3F, 0, 0xFF, 0}, {0x17}, 8, 255, 24},
        {"mode sense (10)", {0x5A, 0, 0x3F, 0, 0, 0, 0, 0xFC, 0, 0}, {0, 0x5E}, 96, 64512, 96},
        {"mode sense (10), short", {0x5A, 0, 0x3F, 0, 0, 0, 0, 0xFC, 0, 0}, {0, 0x5E}, 8, 64512, 96},
        {"log sense", {0x4D, 0, 0x40, 0, 0, 0, 0, 0x01, 0x04, 0}, {0x00, 0, 0, 0x0A}, 14, 260, 14},
        {"log sense, short", {0x4D, 0, 0x76, 0, 0, 0, 0, 0x01, 0x04, 0}, {0x36, 0, 0, 0x40}, 8, 260, 68},
        {"diagnostic page", {0x1C, 1, 0x07, 0x04, 0x08, 0}, {0x07, 0, 0x01, 0x00}, 260, 1032, 260},
        {"diagnostic page, short", {0x1C, 1, 0x07, 0x04, 0x08, 0}, {0x07, 0, 0x01, 0x00}, 100, 1032, 260},
        {"report luns, empty", {0xA0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0}, {0, 0, 0, 0}, 8, 4096, 8},
        {"controller's unit report, short", {0xC2, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x08, 0, 0}, {0, 0, 0, 0x10}, 8, 264,
         24},
        {"physical unit report", {0xC3, 2, 0, 0, 0, 0, 0, 0, 0, 0x50, 0, 0}, {0, 0, 0, 0x48}, 80, 80, 80},
        {"request sense", {0x03, 0, 0, 0, 0xFC, 0}, {0x70, 0, 0x05, 0, 0, 0, 0, 10}, 18, 252, 18},
        {"request sense, short", {0x03, 0, 0, 0, 0xFC, 0}, {0x70, 0, 0x05, 0, 0, 0, 0, 10}, 8, 252, 18},
        // Fixed answers.
        {"read capacity (10)", {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 8, 8, 8},
        {"read capacity (10), short", {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 4, 8, 8},
        {"read capacity (16)", {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0}, {}, 12, 32, 32},
        {"read capacity (16), asked for 12", {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0C, 0, 0}, {}, 12, 32,
         12},
        {"read buffer descriptor", {0x3C, 0x03, 0, 0, 0, 0, 0, 0, 0x04, 0}, {}, 4, 4, 4},
        // Transfers of the very length asked for.
        {"read (10)", {0x28, 0, 0, 0, 0, 0, 0, 0, 0x08, 0}, {}, 4096, 4096, 4096},
        {"read (10), short", {0x28, 0, 0, 0, 0, 0, 0, 0, 0x08, 0}, {}, 8, 4096, 4096},
        {"read buffer data", {0x3C, 0x01, 0xD0, 0, 0, 0, 0, 0, 0xA4, 0}, {}, 8, 164, 164},
        {"ata pass-through", {0x85, 0x09, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x2F, 0}, {}, 8, 512, 512},
        {"controller read in scsi form", {0x26, 0, 0, 0, 0, 0, 0x11, 0, 0x04, 0}, {}, 2, 4, 4},
        // Nothing tells: what came is whole.
        {"another command", {0xA3, 0x0C, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0}, {}, 20, 4096, 20},
        {"no cdb", {}, {}, 8, 96, 0},
    };
    for (ScsiCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data(c.allocation, 0);
        std::copy(c.header.begin(), c.header.end(), data.begin());
        std::uint32_t const needed = WholeAnswer::ScsiAnswerNeeds(c.cdb.empty() ? nullptr : c.cdb.data(),
                                                                  static_cast<std::uint32_t>(c.cdb.size()),
                                                                  data.data(), c.received, c.allocation);
        EXPECT_EQ(needed, c.needed);
    }
}

// The length an answer tells of itself, whatever the allocation: what a
// read of a larger one brings.
TEST(WholeAnswer, ScsiAnswerLengthIsWhatTheAnswerTells)
{
    struct Case {
        char const* name;
        Bytes cdb;
        Bytes header;
        std::uint32_t received;
        std::uint32_t length;
    };
    Case const cases[] = {
        {"page list", {0x12, 1, 0, 0, 0x60, 0}, {0, 0, 0, 6}, 10, 10},
        {"page list declared beyond what came", {0x12, 1, 0, 0, 0x60, 0}, {0, 0, 0, 0x7C}, 96, 128},
        {"standard inquiry", {0x12, 0, 0, 0, 0x60, 0}, {0, 0, 5, 2, 31}, 36, 36},
        {"mode sense (10)", {0x5A, 0, 0x3F, 0, 0, 0, 0, 0xFC, 0, 0}, {0, 0x5E}, 96, 96},
        {"report luns", {0xA0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0}, {0, 0, 0, 0x10}, 24, 24},
        {"header not yet come", {0x4D, 0, 0x40, 0, 0, 0, 0, 0x01, 0x04, 0}, {0, 0, 0}, 3, 0},
        {"read capacity (10)", {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 8, 8},
        {"read (10): the allocation decides", {0x28, 0, 0, 0, 0, 0, 0, 0, 0x08, 0}, {}, 4096, 0},
        {"another command: nothing tells", {0xA3, 0x0C, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0}, {}, 20, 0},
        {"no cdb", {}, {}, 8, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data(std::max<std::size_t>(c.received, c.header.size()), 0);
        std::copy(c.header.begin(), c.header.end(), data.begin());
        EXPECT_EQ(c.length, WholeAnswer::ScsiAnswerLength(c.cdb.empty() ? nullptr : c.cdb.data(),
                                                          static_cast<std::uint32_t>(c.cdb.size()), data.data(),
                                                          c.received));
    }
}

TEST(WholeAnswer, ControllerStructures)
{
    struct Case {
        char const* name;
        Bytes header;
        std::uint32_t received;
        std::uint32_t allocation;
        std::uint32_t structureSize;
        std::uint32_t lengthAt;
        std::uint32_t needed;
    } const cases[] = {
        {"fixed, whole", {}, 512, 512, 512, WholeAnswer::NO_LENGTH_MEMBER, 512},
        {"fixed, short", {}, 8, 512, 512, WholeAnswer::NO_LENGTH_MEMBER, 512},
        {"fixed, read into a larger buffer", {}, 1, 17, 1, WholeAnswer::NO_LENGTH_MEMBER, 1},
        // A u32 length at byte 4, little-endian.
        {"reported length, whole underrun", {0, 0, 0, 0, 0x40, 0, 0, 0}, 64, 1024, 1024, 4, 64},
        {"reported length, short", {0, 0, 0, 0, 0x40, 0, 0, 0}, 16, 1024, 1024, 4, 64},
        {"reported length not yet come", {0, 0, 0, 0, 0x40, 0, 0, 0}, 6, 1024, 1024, 4, 1024},
        {"reported length 0", {}, 100, 1024, 1024, 4, 1024},
        {"reported length beyond the buffer", {0, 0, 0, 0, 0x00, 0x10, 0, 0}, 1024, 1024, 1024, 4, 1024},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data(c.allocation, 0);
        std::copy(c.header.begin(), c.header.end(), data.begin());
        EXPECT_EQ(WholeAnswer::StructureNeeds(data.data(), c.received, c.allocation, c.structureSize, c.lengthAt),
                  c.needed);
    }
}

}  // namespace

}  // namespace WholeAnswerTest
