/*
 * Checks a smart pointer that owns a buffer of a given byte size and copies that buffer when it is
 * itself copied. The tests cover a default buffer of one structure, buffers longer and shorter
 * than the structure, an adopted array, and emptying. Sizes are followed in bytes, because a
 * buffer need not hold a whole number of structures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/containers/CopyPtr.h"

namespace {

struct Record {
    unsigned char bytes[16];
    unsigned int length;
};

TEST(CopyPtr, DefaultIsOneZeroedStructure)
{
    Common::copy_ptr<Record> p;
    ASSERT_NE(nullptr, p.get());
    EXPECT_EQ(sizeof(Record), p.byteSize());
    EXPECT_EQ(1u, p.elementCount());
    EXPECT_FALSE(p.isArray());
    for (unsigned char b : p->bytes)
        EXPECT_EQ(0, b);
    EXPECT_EQ(0u, p->length);
}

TEST(CopyPtr, CopiesAreDeepAndIndependent)
{
    Common::copy_ptr<Record> source;
    source->bytes[3] = 0x33;
    source->length = 7;

    Common::copy_ptr<Record> copy(source);
    EXPECT_NE(source.get(), copy.get());
    EXPECT_EQ(0x33, copy->bytes[3]);
    copy->bytes[3] = 0x44;
    EXPECT_EQ(0x33, source->bytes[3]);

    Common::copy_ptr<Record> assigned;
    assigned = source;
    EXPECT_EQ(7u, assigned->length);
    assigned->length = 8;
    EXPECT_EQ(7u, source->length);

    // Assigning an object to itself must not discard the buffer it is about to read.
    Common::copy_ptr<Record>& alias = source;
    source = alias;
    EXPECT_EQ(7u, source->length);
}

// A reply buffer enlarged past the structure (a controller that reports a
// longer structure) must be copied whole, without running past either buffer.
TEST(CopyPtr, EnlargedBufferCopiesWhole)
{
    // With a 20-byte Record this is 65 bytes. Three whole records end at 60, so a copy counted in
    // structures would lose the marker written at index 64.
    std::uint64_t const size = 3 * sizeof(Record) + 5;
    Common::copy_ptr<Record> reply(size);
    EXPECT_TRUE(reply.isArray());
    auto* raw = reinterpret_cast<unsigned char*>(reply.get());
    for (std::uint64_t i = 0; i < size; ++i)
        EXPECT_EQ(0, raw[i]);
    raw[size - 1] = 0xEE;

    Common::copy_ptr<Record> copy(reply);
    EXPECT_EQ(size, copy.byteSize());
    EXPECT_EQ(0xEE, reinterpret_cast<unsigned char*>(copy.get())[size - 1]);

    Common::copy_ptr<Record> small;
    small = reply;
    EXPECT_EQ(0xEE, reinterpret_cast<unsigned char*>(small.get())[size - 1]);

    reply = Common::copy_ptr<Record>();
    EXPECT_EQ(sizeof(Record), reply.byteSize());
}

TEST(CopyPtr, AdoptedByteArrayAndSmallBuffers)
{
    // The test does not free this array, because the pointer takes it over.
    auto* bytes = new unsigned char[16];
    std::memset(bytes, 0xAB, 16);
    Common::copy_ptr<unsigned char> adopted(bytes, 16);
    EXPECT_TRUE(adopted.isArray());
    Common::copy_ptr<unsigned char> copy(adopted);
    EXPECT_EQ(16u, copy.byteSize());
    EXPECT_EQ(0xAB, copy.get()[15]);

    // A buffer smaller than the structure still reads as a whole, zero-filled structure.
    unsigned char four[4] = {1, 2, 3, 4};
    // byteSize reports the 4 bytes given, yet length lies behind the 16-byte array, so the storage
    // must reach past those 4 bytes for the read to be valid.
    auto shortReply = Common::copy_ptr<Record>::copyOf(four, sizeof four);
    EXPECT_EQ(4u, shortReply.byteSize());
    EXPECT_EQ(4, shortReply->bytes[3]);
    EXPECT_EQ(0u, shortReply->length);

    Common::copy_ptr<Record> empty(std::uint64_t{0});
    Common::copy_ptr<Record> emptyCopy(empty);
    EXPECT_EQ(0u, emptyCopy.byteSize());
    EXPECT_EQ(0u, emptyCopy->length);
}

TEST(CopyPtr, CopyReplacesAndReleaseEmpties)
{
    Common::copy_ptr<Record> p;
    Record r{};
    r.length = 99;
    p.Copy(&r);
    EXPECT_EQ(99u, p->length);
    // The value must be read before the old buffer goes, or 99 would be lost.
    p.Copy(p.get()); // source inside the current buffer
    EXPECT_EQ(99u, p->length);
    p.Release();
    EXPECT_EQ(nullptr, p.get());
    p.Release();
}

} // namespace
