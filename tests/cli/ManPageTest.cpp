// The manual page dravix(8) against the program's command-line tables: it
// names every command and option the parser knows and no other, gives each
// an item of its own, shows each command's options in its synopsis as the
// table allows or requires them, and lists the exit codes and, with the
// README, every "Error:" line the front end prints.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "cli/FrontEnd.h"
#include "common/ManPage.h"
#include "common/ProgramPath.h"
#include "sdl/commandline/CommandLineParser.h"
#include "sdl/commandline/CommandLineTables.h"
#include "sdl/job/ReportOpener.h"

namespace ManPageTest {

namespace {

using Names = std::set<std::string>;
namespace Tables = TVDIAGCLI_PRIVATE;

ManPage::Page const& page()
{
    static ManPage::Page const read = ManPage::read(programRelativePath(DRAVIX_MAN_PAGE));
    return read;
}

Names pieces(std::string_view list)
{
    Names names;
    if (!list.empty()) {
        for (std::string const& piece : TVKCOMMON::split(std::string(list), "|")) names.insert(piece);
    }
    return names;
}

// The named commands, the toggles and the string options.
Names tableNames()
{
    Names names;
    for (std::size_t i = 0; i < Tables::ValidCommandCount; ++i) {
        if (!Tables::ValidCommands[i].name.empty()) names.insert(std::string(Tables::ValidCommands[i].name));
    }
    for (std::size_t i = 0; i < Tables::ValidToggleParameterCount; ++i) {
        names.insert(std::string(Tables::ValidToggleParameters[i].name));
    }
    for (std::size_t i = 0; i < Tables::ValidStringParameterCount; ++i) {
        names.insert(std::string(Tables::ValidStringParameters[i].name));
    }
    return names;
}

std::string contents(std::string const& path)
{
    std::ifstream in(programRelativePath(path));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "Error: ..." string literals of a source file, each without its line
// end and trailing blanks (a message a name follows keeps its fixed part).
std::vector<std::string> errorLiterals(std::string const& source)
{
    std::vector<std::string> found;
    for (std::size_t at = source.find("\"Error: "); at != std::string::npos; at = source.find("\"Error: ", at + 1)) {
        std::size_t end = at + 1;
        while (end < source.size() && source[end] != '"' && source[end] != '\n') end += source[end] == '\\' ? 2 : 1;
        std::string text = source.substr(at + 1, end - at - 1);
        if (text.ends_with("\\n")) text.resize(text.size() - 2);
        while (text.ends_with(' ')) text.pop_back();
        found.push_back(text);
    }
    return found;
}

} // namespace

TEST(ManPage, NamesExactlyTheCommandsAndOptionsOfTheTables)
{
    ASSERT_FALSE(page().sections.empty()) << DRAVIX_MAN_PAGE;
    Names const known = tableNames();
    ASSERT_GE(known.size(), 4U);
    EXPECT_EQ(ManPage::allOptions(page(), 1), known);
    // No double-dash option: every one of dravix's has one.
    EXPECT_EQ(ManPage::allOptions(page(), 2), Names{});
    Names items = ManPage::itemHeads(page(), "COMMANDS", 1);
    items.merge(ManPage::itemHeads(page(), "OPTIONS", 1));
    EXPECT_EQ(items, known);
    EXPECT_EQ(ManPage::plainDashWords(page()), std::vector<std::string>{});
}

// Each command's forms together take the options its row allows, those it
// requires outside brackets in every form; the form of options alone is
// the unnamed row's, the bare "dravix" the listing.
TEST(ManPage, SynopsisGivesEachCommandTheOptionsOfItsRow)
{
    std::vector<ManPage::Form> const forms = ManPage::synopsis(page(), 1);
    ASSERT_GE(forms.size(), Tables::ValidCommandCount);
    std::map<std::string, Names> shown;
    int bare = 0;
    for (ManPage::Form const& form : forms) {
        if (form.options.empty()) {
            ++bare;
            continue;
        }
        using TVKCOMMON::cmdline_hpp_internal::FindInList;
        std::size_t row = 0;
        bool const named =
            FindInList(form.options.front().name, Tables::ValidCommands, Tables::ValidCommandCount, row);
        std::string const command = named ? form.options.front().name : std::string();
        ASSERT_TRUE(named || FindInList(command, Tables::ValidCommands, Tables::ValidCommandCount, row));
        SCOPED_TRACE("synopsis form of \"" + command + "\"");
        EXPECT_FALSE(named && form.options.front().optional);
        Names given;
        Names unbracketed;
        for (std::size_t i = named ? 1 : 0; i < form.options.size(); ++i) {
            given.insert(form.options[i].name);
            if (!form.options[i].optional) unbracketed.insert(form.options[i].name);
        }
        shown[command].merge(given);
        Names const required = pieces(Tables::ValidCommands[row].mandatoryParameters);
        for (std::string const& name : required) EXPECT_TRUE(unbracketed.count(name)) << "-" << name << " is required";
    }
    EXPECT_EQ(bare, 1);
    for (std::size_t row = 0; row < Tables::ValidCommandCount; ++row) {
        std::string const command(Tables::ValidCommands[row].name);
        Names allowed = pieces(Tables::ValidCommands[row].mandatoryParameters);
        allowed.merge(pieces(Tables::ValidCommands[row].optionalParameters));
        EXPECT_EQ(shown[command], allowed) << "synopsis of \"" << command << "\"";
    }
    EXPECT_EQ(shown.size(), Tables::ValidCommandCount);
}

// The front end's own codes, then the results of -val.
TEST(ManPage, ListsTheExitCodes)
{
    using Opener = TVKSDL_PRIVATE::ReportOpener;
    std::vector<std::vector<int>> const expected = {
        {Tables::EXIT_OK, Tables::EXIT_ERROR, Tables::EXIT_USAGE},
        {Opener::REPORT_VALID, Opener::CHECKSUM_FILE_CORRUPT, Opener::NOT_A_ZIP_ARCHIVE, Opener::REPORT_INVALID,
         Opener::CHECKSUM_FILE_NOT_FOUND},
    };
    EXPECT_EQ(ManPage::numberedItems(page(), "EXIT STATUS"), expected);
}

// A command given without an option its row requires earns the usage text:
// the page's first item of exit status 2 names each such command and option.
TEST(ManPage, UsageExitNamesTheCommandsThatLackARequiredOption)
{
    std::vector<std::string> const* lines = page().section("EXIT STATUS");
    ASSERT_NE(lines, nullptr);
    Names named;
    bool inItem = false;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        std::string const& line = (*lines)[i];
        if (line == ".TP" || line == ".PP") {
            if (inItem) break;
            if (line == ".TP" && i + 1 < lines->size() && (*lines)[i + 1] == ".B 2") {
                inItem = true;
                ++i;
            }
            continue;
        }
        if (inItem)
            for (std::string const& name : ManPage::options(line, 1)) named.insert(name);
    }
    ASSERT_FALSE(named.empty()) << "no item 2 in EXIT STATUS";
    int requiring = 0;
    for (std::size_t row = 0; row < Tables::ValidCommandCount; ++row) {
        Names const required = pieces(Tables::ValidCommands[row].mandatoryParameters);
        if (required.empty()) continue;
        ++requiring;
        std::string const command(Tables::ValidCommands[row].name);
        if (!command.empty()) {
            EXPECT_TRUE(named.count(command)) << "-" << command;
        }
        for (std::string const& name : required) EXPECT_TRUE(named.count(name)) << "-" << name << " of -" << command;
    }
    EXPECT_GT(requiring, 0);
}

// A user who meets an "Error:" line finds it where the exit status is told:
// in the page's EXIT STATUS and in the README.
TEST(ManPage, NamesEveryErrorLineOfTheFrontEnd)
{
    std::vector<std::string> const messages = errorLiterals(contents(DRAVIX_FRONT_END_SOURCE));
    ASSERT_FALSE(messages.empty()) << DRAVIX_FRONT_END_SOURCE;
    std::string const exitStatus = ManPage::flatText(page(), "EXIT STATUS");
    std::string const readme = ManPage::flatSpaces(contents(DRAVIX_README));
    ASSERT_FALSE(readme.empty()) << DRAVIX_README;
    for (std::string const& message : messages) {
        EXPECT_NE(exitStatus.find(message), std::string::npos) << "dravix(8), EXIT STATUS: " << message;
        EXPECT_NE(readme.find(message), std::string::npos) << "README.md: " << message;
    }
}

} // namespace ManPageTest
