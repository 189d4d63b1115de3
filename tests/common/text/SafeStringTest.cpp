#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/text/SafeString.h"

namespace {

TEST(SafeString, StringCopiesStayWithinTheDestination)
{
    struct Case {
        char const* name;
        std::size_t size;   // stated destination size
        int (*copy)(char*, std::size_t);
        bool ok;
        std::string result; // destination text afterwards
    };
    Case const cases[] = {
        {"strcpy fits", 10, [](char* d, std::size_t n) { return _ZU_strcpy(d, n, "123456789", __FILE__, __LINE__); },
         true, "123456789"},
        {"strcpy one short", 9, [](char* d, std::size_t n) { return _ZU_strcpy(d, n, "123456789", nullptr, 0); },
         false, ""},
        {"strcpy null source", 9, [](char* d, std::size_t n) { return _ZU_strcpy(d, n, nullptr, "x", 1); }, false,
         ""},
        {"strncpy limit", 10, [](char* d, std::size_t n) { return _ZU_strncpy(d, n, "123456789", 4, "f", 2); }, true,
         "1234"},
        {"strncpy too long", 4, [](char* d, std::size_t n) { return _ZU_strncpy(d, n, "123456789", 8, "f", 2); },
         false, ""},
        {"strcat fits", 10,
         [](char* d, std::size_t n) {
             std::strcpy(d, "ab");
             return _ZU_strcat(d, n, "cdefgh", "f", 3);
         },
         true, "abcdefgh"},
        {"strcat overflow", 5,
         [](char* d, std::size_t n) {
             std::strcpy(d, "ab");
             return _ZU_strcat(d, n, "cdefgh", "f", 3);
         },
         false, ""},
        {"strncat limit", 10,
         [](char* d, std::size_t n) {
             std::strcpy(d, "ab");
             return _ZU_strncat(d, n, "cdefgh", 3, "f", 4);
         },
         true, "abcde"},
    };
    for (auto const& c : cases) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        int rc = c.copy(buffer, c.size);
        EXPECT_EQ(c.ok, rc == 0) << c.name;
        EXPECT_EQ(c.result, std::string(buffer)) << c.name;
        for (std::size_t i = c.size; i < sizeof buffer; ++i)
            ASSERT_EQ('x', buffer[i]) << c.name << ": wrote past the stated size at " << i;
    }
}

TEST(SafeString, MemcpyRefusalZeroesOnlyTheStatedSize)
{
    unsigned char source[16];
    std::memset(source, 0x11, sizeof source);
    unsigned char buffer[16];
    std::memset(buffer, 0xAA, sizeof buffer);

    EXPECT_NE(0, _ZU_memcpy(buffer, 8, source, 16, __FILE__, __LINE__));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, buffer[i]);
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(0xAA, buffer[i]);

    EXPECT_EQ(0, _ZU_memcpy(buffer, 16, source, 16, nullptr, -1));
    EXPECT_EQ(0x11, buffer[15]);

    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_NE(0, _ZU_memcpy(buffer, 0, source, 4, "f", 1));
    EXPECT_EQ(0xAA, buffer[0]);
}

TEST(SafeString, ZeroDestinationSizeLeavesDestinationUntouched)
{
    char buffer[4] = {'q', 'q', 'q', 'q'};
    EXPECT_NE(0, _ZU_strcpy(buffer, 0, "a", "f", 1));
    EXPECT_NE(0, _ZU_strcat(buffer, 0, "a", "f", 1));
    EXPECT_EQ('q', buffer[0]);
}

} // namespace
