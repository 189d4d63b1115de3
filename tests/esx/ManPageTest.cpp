// The manual page dravesx(1) against the program's usage text: it names
// every option the usage text gives and no other, each with an item of its
// own, and lists the exit statuses.

#include "common/ManPage.h"
#include "common/ProgramPath.h"
#include "esx/RemoteReport.h"
#include "esx/UsageText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace ManPageTest {

namespace
{
using Names = std::set<std::string>;

ManPage::Page const& page()
{
    static ManPage::Page const read = ManPage::read(programRelativePath(DRAVESX_MAN_PAGE));
    return read;
}

// The "--name" words of the usage text.
Names usageOptions()
{
    Names names;
    for (std::string const& line : Esx::usageText())
        for (std::size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2))
        {
            std::size_t end = at + 2;
            while (end < line.size() && (ManPage::isLower(line[end]) || std::isdigit(static_cast<unsigned char>(line[end]))))
                ++end;
            if ((at == 0 || !ManPage::isWordOrDash(line[at - 1])) && end > at + 2)
                names.insert(line.substr(at + 2, end - at - 2));
        }
    return names;
}
} // namespace

TEST(ManPage, NamesExactlyTheOptionsOfTheUsageText)
{
    ASSERT_FALSE(page().sections.empty()) << DRAVESX_MAN_PAGE;
    Names const known = usageOptions();
    ASSERT_TRUE(known.count("file") && known.count("ssd") && known.count("log")) << testing::PrintToString(known);
    EXPECT_EQ(ManPage::allOptions(page(), 2), known);
    EXPECT_EQ(ManPage::itemHeads(page(), "OPTIONS", 2), known);
    // No single-dash option: every one of dravesx's has two.
    EXPECT_EQ(ManPage::allOptions(page(), 1), Names{});
    EXPECT_EQ(ManPage::plainDashWords(page()), std::vector<std::string>{});
}

TEST(ManPage, ListsTheExitStatuses)
{
    std::vector<std::vector<int>> const expected = {{Esx::exitSaved, Esx::exitUsage, Esx::exitFailed}};
    EXPECT_EQ(ManPage::numberedItems(page(), "EXIT STATUS"), expected);
}

} // namespace ManPageTest
