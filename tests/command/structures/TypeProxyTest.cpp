/*
 * Checks the conversion between the raw bytes of a structure member and its text, in both
 * directions, and the list that finds a converter by type name. Numbers appear as fixed-width
 * hexadecimal with the low byte first in memory, characters appear as they are, and reserved
 * members show nothing. The read table goes from a type name through the factory to Read, while
 * the write tests build their proxies directly. The factory's list is shared by the whole program,
 * so the test that tries to add to it also proves that it stays as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/structures/TypeProxy.h"
#include "command/structures/TypeProxyFactory.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Looks up the proxy by name and reads the bytes through it. The text starts as "stale" to show
// that Read replaces it: rows expecting empty text would fail if Read returned early without
// clearing it.
std::string render(std::string const& typeName, Bytes const& bytes) {
    auto proxy = TypeProxyFactory().find(typeName);
    // An EXPECT is used because an ASSERT needs a function returning void. The read below
    // therefore has its own null check, and an unknown name returns "stale".
    EXPECT_TRUE(proxy) << typeName;
    std::string text = "stale";
    unsigned long const size = bytes.size();
    if (proxy) proxy->Read(bytes.data(), size, text);
    return text;
}

struct ReadCase {
    char const* type;
    Bytes bytes;
    std::string expected;
};

TEST(TypeProxy, RegisteredProxiesRenderMemberBytes) {
    // Each element is read with its low byte first, so {0x34, 0x12} gives 0x1234, and arrays swap
    // bytes within an element but never between elements. Expected character texts carry an
    // explicit length, since a plain literal would end at its first NUL.
    std::vector<ReadCase> const cases = {
        {"BYTE", {0x0A}, "0x0A"},
        {"WORD", {0x34, 0x12}, "0x1234"},
        {"DWORD", {0x78, 0x56, 0x34, 0x12}, "0x12345678"},
        {"QWORD", {1, 0, 0, 0, 0, 0, 0, 0}, "0x0000000000000001"},
        {"BYTE []", {0x01, 0xFF}, "0x01 0xFF"},
        {"WORD []", {0x01, 0x00, 0xFF, 0xFF}, "0x0001 0xFFFF"},
        {"DWORD []", {1, 0, 0, 0, 2, 0, 0, 0, 0xEE, 0xFF}, "0x00000001 0x00000002"},  // tail not shown
        {"QWORD []", {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x80},
         "0x0123456789ABCDEF 0x8000000000000000"},
        {"DWORD", {1, 2, 3}, ""},  // less than one element
        {"WORD []", {}, ""},
        {"char", {'A'}, "A"},
        {"char []", {'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::string("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16)},
        {"char []", {'x', 0, 'y'}, std::string("x\0y", 3)},
        {"RESERVED", {0xFF}, ""},
        {"RESERVED []", {1, 2, 3, 4}, ""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(render(c.type, c.bytes), c.expected) << c.type;
    }
}

TEST(TypeProxy, HexProxyRendersEveryByteUnderTheUnknownName) {
    // Built directly, since the factory does not list this proxy: it serves as the fallback for
    // types without one.
    HexTypeProxy const hex;
    EXPECT_EQ(hex.name(), "[unknown]");
    Bytes const bytes = {1, 2, 10};
    std::string text;
    unsigned long const size = bytes.size();
    hex.Read(bytes.data(), size, text);
    EXPECT_EQ(text, "0x01 0x02 0x0A");
}

TEST(TypeProxy, NumberTextHelpers) {
    // The width follows from the type, two digits per byte, so 10 as a single byte is padded to
    // "0x0A".
    EXPECT_EQ(toNumberTypeProxy<unsigned char>(10), "0x0A");
    EXPECT_EQ(toNumberTypeProxy<unsigned short>(4660), "0x1234");
    // Negative values show their two's complement bits, so -2 in a 4-byte int becomes 0xFFFFFFFE
    // without a sign.
    EXPECT_EQ(toNumberTypeProxy<int>(-2), "0xFFFFFFFE");
    EXPECT_EQ(toNumberTypeProxy<int>(-1), "0xFFFFFFFF");
    EXPECT_EQ(toNumberTypeProxy<int>(22), "0x00000016");

    unsigned long long const one = 1;
    unsigned long const eight = 8;
    // The second argument counts bytes, not elements: 8 bytes make one element of this type.
    EXPECT_EQ(toNumberTypeProxyWithSize(&one, eight), "0x0000000000000001");
    unsigned int const words[3] = {1, 0xDEADBEEF, 7};
    unsigned long const ten = 10;  // two whole elements; the last two bytes are not shown
    EXPECT_EQ(toNumberTypeProxyWithSize(words, ten), "0x00000001 0xDEADBEEF");
    unsigned char const bytes[3] = {3, 2, 0};
    unsigned long const three = 3, none = 0;
    EXPECT_EQ(toNumberTypeProxyWithSize(bytes, three), "0x03 0x02 0x00");
    EXPECT_EQ(toNumberTypeProxyWithSize(bytes, none), "");
    unsigned short const shorts[2] = {2, 0xABCD};
    unsigned long const four = 4;
    EXPECT_EQ(toNumberTypeProxyWithSize(shorts, four), "0x0002 0xABCD");
}

TEST(TypeProxy, NumberWriteStoresWhatReadShows) {
    NumberArrayTypeProxy<unsigned short, true> const words("WORD []");
    struct WriteCase {
        std::string text;
        Bytes before;
        Bytes after;
    };
    // Elements are two bytes wide. Buffers preset to 9 separate an element that was left alone
    // from one set to zero: a missing item keeps 9, while "zz" has no digits and stores 0. In
    // "0x123456" only the last four digits, 3456, fit, which gives the bytes 56 34.
    std::vector<WriteCase> const cases = {
        {"0x1234 0xFFFF", {0, 0, 0, 0}, {0x34, 0x12, 0xFF, 0xFF}},
        {"  0X00ab   1", {9, 9, 9, 9}, {0xAB, 0x00, 0x01, 0x00}},     // blanks, prefix case, short item
        {"0x0001", {9, 9, 9, 9}, {0x01, 0x00, 9, 9}},                 // missing item leaves the element
        {"0x1 0x2 0x3", {0, 0, 0, 0}, {1, 0, 2, 0}},                  // extra items ignored
        {"0x123456", {0, 0, 0, 0}, {0x56, 0x34, 0, 0}},               // excess leading digits cut
        {"zz 0x7g", {9, 9, 9, 9}, {0, 0, 7, 0}},                      // a non-digit ends the item
        {"", {5, 6, 7, 8}, {5, 6, 7, 8}},
    };
    for (auto const& c : cases) {
        Bytes bytes = c.before;
        unsigned long const size = bytes.size();
        words.Write(bytes.data(), size, c.text);
        EXPECT_EQ(bytes, c.after) << '"' << c.text << '"';
    }

    NumberTypeProxy<unsigned int, true> const dword("DWORD");
    Bytes bytes = {0, 0, 0, 0};
    unsigned long const size = bytes.size();
    // A round trip: the same text must come back, and the bytes must lie low byte first.
    dword.Write(bytes.data(), size, "0x12345678");
    std::string text;
    dword.Read(bytes.data(), size, text);
    EXPECT_EQ(text, "0x12345678");
    EXPECT_EQ(bytes, (Bytes{0x78, 0x56, 0x34, 0x12}));
}

TEST(TypeProxy, StringAndNullWrite) {
    StringTypeProxy const chars("char []");
    Bytes bytes(4, 'z');
    unsigned long size = bytes.size();
    // One byte is kept for the closing NUL, so 4 bytes take only the first three of the six
    // characters.
    chars.Write(bytes.data(), size, "abcdef");
    EXPECT_EQ(bytes, (Bytes{'a', 'b', 'c', 0}));
    chars.Write(bytes.data(), size, "x");
    // Reads up to the first NUL, so this checks the text and its terminator but not the bytes
    // after them.
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(bytes.data())), "x");
    unsigned long const empty = 0;
    chars.Write(bytes.data(), empty, "q");  // no room even for the NUL
    EXPECT_EQ(bytes[0], 'x');

    NullTypeProxy const reserved("RESERVED []");
    // The text is ignored and the whole member is cleared. The buffer still starts with 'x', so
    // the zeros can only come from this call.
    reserved.Write(bytes.data(), size, "anything");
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0}));
}

TEST(TypeProxyFactory, ListsTheTwelveProxiesFirstComeFirstServed) {
    std::vector<std::string> const expected = {"BYTE",     "WORD",     "DWORD", "QWORD",   "BYTE []",  "WORD []",
                                               "DWORD []", "QWORD []", "char",  "char []", "RESERVED", "RESERVED []"};
    // Walks the live list on each call, so the comparison after the attempted additions sees any
    // change in content or order.
    auto names = [] {
        std::vector<std::string> listed;
        for (auto const& proxy : TypeProxyFactory::m_typeProxyList) listed.push_back(proxy->name());
        return listed;
    };
    EXPECT_EQ(names(), expected);

    // Kept to compare identity later: the lookup must return this same object, not just one of the
    // same name.
    auto const first = TypeProxyFactory().find("BYTE");
    // A rival under a name already taken, which must be ignored. Had it won, 0x41 would be shown
    // as "A" instead of "0x41".
    TypeProxyFactory().Add(Common::make_shared<StringTypeProxy>("BYTE"));
    // A null proxy must be dropped as well, because the walk over the list calls name() on every
    // entry.
    TypeProxyFactory().Add(nullptr);
    TypeProxyFactory::RegisterStandardProxies();
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(TypeProxyFactory().find("BYTE"), first);
    EXPECT_EQ(render("BYTE", {0x41}), "0x41");

    // Names match exactly: a trailing blank, other letter case or a missing space before the
    // brackets finds nothing.
    EXPECT_FALSE(TypeProxyFactory().find("BYTE "));
    EXPECT_FALSE(TypeProxyFactory().find("byte"));
    EXPECT_FALSE(TypeProxyFactory().find("BYTE[]"));
    EXPECT_FALSE(TypeProxyFactory().find("[unknown]"));
}

}  // namespace
