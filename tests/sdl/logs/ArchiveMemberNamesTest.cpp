// Member names of one archive: numbered when met again, file-name safe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/logs/ArchiveMemberNames.h"

namespace {

TEST(ArchiveMemberNames, NameMetAgainIsNumberedBeforeItsExtension)
{
    TVKSDL_PRIVATE::ArchiveMemberNames names;
    std::vector<std::string> const given = {"serial_log_.txt", "serial_log_.txt", "serial_log_.txt", "serial_log__2.txt",
                                            "log", "log", ".hidden", ".hidden", "a.b.bin", "a.b.bin"};
    std::vector<std::string> const stored = {"serial_log_.txt", "serial_log__2.txt", "serial_log__3.txt",
                                             "serial_log__2_2.txt", "log", "log_2", ".hidden", ".hidden_2",
                                             "a.b.bin", "a.b_2.bin"};
    std::vector<std::string> made;
    for (std::string const& name : given) {
        made.push_back(names.unique(name));
    }
    EXPECT_EQ(made, stored);
}

TEST(ArchiveMemberNames, SeparatorsAndControlBytesBecomeUnderscores)
{
    EXPECT_EQ(TVKSDL_PRIVATE::fileNameSafe(std::string("sn_../a\\b\tc\0d\x7f" "e f:1", 19)), "sn_.._a_b_c_d_e f:1");
    EXPECT_EQ(TVKSDL_PRIVATE::fileNameSafe(""), "");
}

} // namespace
