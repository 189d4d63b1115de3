/*
 * Checks how a fixed-size bit set maps an index to its storage and treats indices past its end.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "common/containers/Bitset.h"

namespace {

TEST(Bitset, BitKLivesInByteKDiv8)
{
    Common::bitset<256> bits;
    EXPECT_EQ(0u, bits.count());
    for (std::size_t k : {0u, 9u, 0x2Fu, 255u})
        bits.set(k);
    bits.set(256); // past the end: ignored
    EXPECT_EQ(0x01, bits.data()[0]);
    EXPECT_EQ(0x02, bits.data()[1]);
    // 0x2F is 47: byte 47 / 8 = 5, bit 47 % 8 = 7, hence 0x80.
    EXPECT_EQ(0x80, bits.data()[5]);
    EXPECT_EQ(0x80, bits.data()[31]);
    EXPECT_TRUE(bits.test(0x2F));
    EXPECT_FALSE(bits.test(0x2E));
    EXPECT_FALSE(bits.test(1000));
    EXPECT_EQ(4u, bits.count());
    bits.reset(9);
    EXPECT_FALSE(bits[9]);
    bits.reset();
    EXPECT_EQ(0u, bits.count());
}

} // namespace
