// The names of archive members: mapped to a report's characters, numbered
// when met again, letter case not telling two names apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/job/ReportMemberName.h"

namespace ReportMemberNameTest {

using TVKSDL_PRIVATE::IsReportMemberName;
using TVKSDL_PRIVATE::ReportMemberName;

TEST(ReportMemberNames, NameMetAgainIsNumberedBeforeItsExtension)
{
    TVKSDL_PRIVATE::ReportMemberNames names;
    // A name met again in another case is the same name: unpacked where
    // case is not told apart, one would replace the other.
    std::vector<std::string> const given = {"serial_log_.txt", "serial_log_.txt", "serial_log_.txt",
                                            "serial_log__2.txt", "log", "log", ".hidden", ".hidden",
                                            "a.b.bin", "a.b.bin", "LockupDetails_sn_ab.bin",
                                            "LockupDetails_sn_AB.bin", "sn_x/y.txt", "sn_x_y.txt"};
    std::vector<std::string> const stored = {"serial_log_.txt", "serial_log__2.txt", "serial_log__3.txt",
                                             "serial_log__2_2.txt", "log", "log_2", ".hidden", ".hidden_2",
                                             "a.b.bin", "a.b_2.bin", "LockupDetails_sn_ab.bin",
                                             "LockupDetails_sn_AB_2.bin", "sn_x_y.txt", "sn_x_y_2.txt"};
    std::vector<std::string> made;
    for (std::string const& name : given) {
        made.push_back(names.take(name));
        EXPECT_TRUE(IsReportMemberName(made.back())) << made.back();
    }
    EXPECT_EQ(made, stored);
}

TEST(ReportMemberNames, OnlyLettersDigitsDotsUnderscoresAndHyphens)
{
    EXPECT_EQ(ReportMemberName(std::string("sn_../a\\b\tc\0d\x7f" "e f:1\xc3\xa9", 21)), "sn_.._a_b_c_d_e_f_1__");
    struct Case {
        char const* name;
        bool valid;
    } const cases[] = {{"KVRReport.xml", true}, {"slot.3.old", true}, {"a-b_c", true}, {"", false},
                       {".", false},            {"..", false},       {"../x", false}, {"/x", false},
                       {"a b", false},          {"logs/", false},    {"slot.3.", false}, {"CON", false},
                       {"nul.txt", false},      {"slot.CON", true}};
    for (Case const& c : cases) {
        EXPECT_EQ(IsReportMemberName(c.name), c.valid) << c.name;
    }
}

// A slot or serial number ending in dots or named like a device is mapped
// as the other bytes are, and a name is cut to 255 bytes, numbered within
// them: every extractor writes each as it stands.
TEST(ReportMemberNames, NamesEveryExtractorWritesAsTheyStand)
{
    struct Case {
        std::string given;
        std::string mapped;
    } const cases[] = {
        {"slot.3.", "slot.3_"},
        {"sn_AB..", "sn_AB__"},
        {".", "_"},
        {"..", "__"},
        {"CON", "CO_"},
        {"nul.txt", "nu_.txt"},
        {"Com1.tar.gz", "Com_.tar.gz"},
        {std::string(300, 'a') + ".txt", std::string(251, 'a') + ".txt"},
        {std::string(300, 'a') + "." + std::string(40, 'b'), std::string(255, 'a')},
        {std::string(254, 'a') + "..", std::string(254, 'a') + "_"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(ReportMemberName(c.given), c.mapped) << c.given;
        EXPECT_TRUE(IsReportMemberName(c.mapped)) << c.mapped;
    }
    TVKSDL_PRIVATE::ReportMemberNames names;
    std::string const longName = std::string(300, 'a') + ".txt";
    EXPECT_EQ(names.take(longName), std::string(251, 'a') + ".txt");
    EXPECT_EQ(names.take(longName), std::string(249, 'a') + "_2.txt");
    std::string const noExtension = std::string(300, 'b') + "." + std::string(40, 'c');
    EXPECT_EQ(names.take(noExtension), std::string(255, 'b'));
    EXPECT_EQ(names.take(noExtension), std::string(253, 'b') + "_2");
    // An extension with no room for a number is not kept apart.
    std::string const longExtension = "c." + std::string(250, 'x');
    EXPECT_EQ(names.take(longExtension), longExtension);
    EXPECT_EQ(names.take(longExtension), longExtension + "_2");
}

} // namespace ReportMemberNameTest
