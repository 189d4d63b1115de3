// The manual page dravesx(1) against the program's usage text: it names
// every option the usage text gives and no other, each with an item of its
// own, and lists the exit statuses.

#include "common/ManPage.h"
#include "common/ProgramPath.h"
#include "esx/RemoteReport.h"
#include "esx/UsageText.h"

#include <gtest/gtest.h>

#include <regex>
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

Names usageOptions()
{
    static std::regex const option(R"((?:^|[^A-Za-z0-9-])--([a-z][a-z0-9]*))");
    Names names;
    for (std::string const& line : Esx::usageText())
        for (auto it = std::sregex_iterator(line.begin(), line.end(), option); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1]);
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
    EXPECT_EQ(ManPage::numberedItems(page(), "EXIT STATUS"),
              (std::set<int>{Esx::exitSaved, Esx::exitUsage, Esx::exitFailed}));
}

} // namespace ManPageTest
