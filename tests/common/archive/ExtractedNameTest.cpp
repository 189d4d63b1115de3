// The names Windows takes for a device's, alone or before an extension, in
// any case, and only those.
#include <gtest/gtest.h>

#include <string>

#include "common/archive/ExtractedName.h"

namespace ExtractedNameTest {

TEST(ExtractedName, DeviceNames)
{
    struct Case {
        char const* name;
        bool device;
    } const cases[] = {
        {"CON", true},       {"con", true},       {"Prn.txt", true},  {"aux.tar.gz", true}, {"NUL", true},
        {"CON .txt", true},  {"COM1", true},      {"com9.log", true}, {"LPT1", true},       {"lpt9.txt", true},
        {"COM0", false},     {"COM10", false},    {"LPT", false},     {"CONX", false},      {"XCON", false},
        {"slot.CON", false}, {"CON_2.txt", false}, {".nul", false},   {"", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Common::Compression::IsDeviceName(c.name), c.device) << c.name;
}

}  // namespace ExtractedNameTest
