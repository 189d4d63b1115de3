#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/containers/SharedPtr.h"
#include "common/text/Conversion.h"
#include "common/time/Time.h"

TEST(LocalTime, TextIsTheLocalDateAndTimeJoinedByColons)
{
    struct Case
    {
        int year, month, day, hour, minute, second;
        char const* text;
    } const cases[] = {
        {2023, 4, 7, 16, 5, 9, "2023:04:07:16:05:09"},
        {1999, 12, 31, 23, 59, 58, "1999:12:31:23:59:58"},
        {2038, 1, 19, 3, 14, 8, "2038:01:19:03:14:08"},
    };
    for (auto const& c : cases)
    {
        std::tm local{};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        local.tm_isdst = -1;
        Common::time snapshot(std::mktime(&local));
        EXPECT_EQ(snapshot.toString(), c.text);
        Common::Convertible const& base = snapshot;
        EXPECT_EQ(base.toString(), c.text);
        EXPECT_EQ(snapshot.localTime().tm_year, c.year - 1900);
    }

    std::time_t before = std::time(nullptr);
    Common::time now;
    std::time_t after = std::time(nullptr);
    EXPECT_GE(now.seconds(), before);
    EXPECT_LE(now.seconds(), after);
    std::string text = now.toString();
    ASSERT_EQ(text.size(), 19u) << text;
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(text[i] == ':', i >= 4 && (i - 4) % 3 == 0) << text;
}

TEST(LocalTime, SharedPointerIdentityShowsAddressAndCount)
{
    Common::shared_ptr<int> one(new int(5));
    Common::shared_ptr<int> two = one;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%llx:2", static_cast<unsigned long long>(
                                                           reinterpret_cast<std::uintptr_t>(one.get())));
    EXPECT_EQ(Conversion::toString(one), expected);
    EXPECT_EQ(Conversion::toString(Common::shared_ptr<int>()), "0:0");
}
