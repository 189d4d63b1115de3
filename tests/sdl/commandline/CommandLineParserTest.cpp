// The command-line parser with dravix's own option tables, and the small
// helpers beside it (split, toNumber, Sleep).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/containers/Set.h"
#include "sdl/commandline/CommandLineParser.h"
#include "sdl/commandline/CommandLineTables.h"
#include "sdl/commandline/Sleep.h"
#include "sdl/commandline/ToNumber.h"
#include "sim/platform/SimulatedPlatform.h"

namespace {

namespace Cli = TVDIAGCLI_PRIVATE;
using Strings = std::vector<std::string>;

bool parse(Strings const& arguments)
{
    Cli::bVerbose = false;
    Cli::bDumpTextReport = false;
    Cli::reportFileName.clear();
    Cli::slotNumber.clear();
    return TVKCOMMON::ParseCommandLine(arguments, Cli::ValidCommands, Cli::ValidCommandCount,
                                       Cli::ValidToggleParameters, Cli::ValidToggleParameterCount,
                                       Cli::ValidStringParameters, Cli::ValidStringParameterCount);
}

Strings parameters()
{
    Strings commands;
    Common::set<std::string> given;
    TVKCOMMON::GetParseResult(commands, given);
    return Strings(given.begin(), given.end());
}

Strings commands()
{
    Strings accepted{"left over"};
    Common::set<std::string> given;
    TVKCOMMON::GetParseResult(accepted, given);
    return accepted;
}

TEST(CommandLineParser, DravixCommandLines)
{
    struct Case {
        Strings arguments;
        bool accepted;
        Strings commands;   // checked when accepted
        Strings parameters; // checked when accepted
        std::string file;   // -f as written, also when refused
    };
    Case const cases[] = {
        {{}, true, {}, {}, ""},
        {{"-kvr", "-f", "x"}, true, {"kvr"}, {"f"}, "x"},
        {{"-ssd", "-slot", "3", "-txt", "-v"}, true, {"ssd"}, {"slot", "txt", "v"}, ""},
        {{"-val", "-f", "r.zip", "-v"}, true, {"val"}, {"f", "v"}, "r.zip"},
        {{"-logs", "-f", "l.zip", "-slot", "1"}, true, {"logs"}, {"f", "slot"}, "l.zip"},
        {{"-eventlog", "-slot", "0"}, true, {"eventlog"}, {"slot"}, ""},
        // Options alone select the unnamed command, which needs -f and takes -v.
        {{"-f", "x"}, true, {""}, {"f"}, "x"},
        {{"-v", "-f", "x"}, true, {""}, {"f", "v"}, "x"},
        {{"-v"}, false, {}, {}, ""},
        {{"-txt", "-f", "x"}, false, {}, {}, "x"},
        // Commands: one named command, matched exactly, with its dash.
        {{"-kvr", "-kvr"}, false, {}, {}, ""},
        {{"-kvr", "-ssd"}, false, {}, {}, ""},
        {{"-KVR"}, false, {}, {}, ""},
        {{"--kvr"}, false, {}, {}, ""},
        {{"kvr"}, false, {}, {}, ""},
        {{""}, false, {}, {}, ""},
        // Required and allowed options.
        {{"-val"}, false, {}, {}, ""},
        {{"-eventlog", "-f", "x"}, false, {}, {}, "x"},
        {{"-logs", "-f", "x", "-txt"}, false, {}, {}, "x"},
        {{"-val", "-f", "x", "-slot", "1"}, false, {}, {}, "x"},
        // Values.
        {{"-kvr", "-f"}, false, {}, {}, ""},
        {{"-kvr", "-f", "-slot", "2"}, false, {}, {}, "-slot"},
        {{"-kvr", "-f", "a", "-f", "b"}, true, {"kvr"}, {"f"}, "b"},
        {{"-v", "-v", "-kvr"}, true, {"kvr"}, {"v"}, ""},
        {{"-kvr", "-f", ""}, true, {"kvr"}, {"f"}, ""},
        {{"-f", ""}, true, {""}, {"f"}, ""},
        // A value that looks like an option but names none is replaced by the
        // next argument, or fails at the end.
        {{"-kvr", "-f", "-zz", "y"}, true, {"kvr"}, {"f"}, "y"},
        {{"-kvr", "-f", "-zz"}, false, {}, {}, "-zz"},
        // A lone "-" names the unnamed command: the value of -f it cannot be.
        {{"-f", "-"}, false, {}, {}, "-"},
        {{"-"}, false, {}, {}, ""},
        {{"-", "-f", "x"}, true, {""}, {"f"}, "x"},
        {{"-", "-kvr"}, false, {}, {}, ""},
        {{"-kvr", "-"}, false, {}, {}, ""},
        {{"-kvr", "-", "-f", "x"}, true, {"kvr", ""}, {"f"}, "x"},
        {{"-kvr", "-", "-", "-f", "x"}, false, {}, {}, ""},
    };
    for (Case const& c : cases) {
        std::string line;
        for (std::string const& argument : c.arguments) {
            line += " [" + argument + "]";
        }
        ASSERT_EQ(parse(c.arguments), c.accepted) << line;
        EXPECT_EQ(Cli::reportFileName, c.file) << line;
        if (c.accepted) {
            EXPECT_EQ(commands(), c.commands) << line;
            EXPECT_EQ(parameters(), c.parameters) << line;
        }
    }
}

TEST(CommandLineParser, BoundVariablesAreWrittenWhileReading)
{
    EXPECT_FALSE(parse({"-v", "-txt", "-slot", "4", "-eventlog"}));
    EXPECT_TRUE(Cli::bVerbose);
    EXPECT_TRUE(Cli::bDumpTextReport);
    EXPECT_EQ(Cli::slotNumber, "4");

    // The result is replaced, the parameter set only added to.
    ASSERT_TRUE(parse({"-kvr", "-v"}));
    Strings accepted{"old"};
    Common::set<std::string> given;
    given.insert("kept");
    TVKCOMMON::GetParseResult(accepted, given);
    EXPECT_EQ(accepted, Strings{"kvr"});
    EXPECT_EQ(Strings(given.begin(), given.end()), (Strings{"kept", "v"}));
}

TEST(CommandLineParser, TableLookupAndAcceptance)
{
    namespace Internal = TVKCOMMON::cmdline_hpp_internal;
    std::size_t index = 5;
    EXPECT_FALSE(Internal::FindInList("Kvr", Cli::ValidCommands, Cli::ValidCommandCount, index));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(Internal::FindInList("logs", Cli::ValidCommands, Cli::ValidCommandCount, index));
    EXPECT_EQ(index, 5u);
    EXPECT_TRUE(Internal::FindInList("", Cli::ValidCommands, Cli::ValidCommandCount, index));
    EXPECT_EQ(index, 6u);
    EXPECT_TRUE(Internal::FindInList("txt", Cli::ValidToggleParameters, Cli::ValidToggleParameterCount, index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(Internal::FindInList("f", Cli::ValidToggleParameters, Cli::ValidToggleParameterCount, index));
    EXPECT_TRUE(Internal::FindInList("slot", Cli::ValidStringParameters, Cli::ValidStringParameterCount, index));
    EXPECT_EQ(index, 1u);

    // A mandatory option is also allowed; the sets take each name once.
    Common::set<std::string> required;
    Common::set<std::string> allowed;
    allowed.insert("v");
    Internal::AcceptedCommandList.clear();
    Internal::AddToAcceptedCommandList("val", 2, Cli::ValidCommands, required, allowed);
    Internal::AddToAcceptedCommandList("kvr", 0, Cli::ValidCommands, required, allowed);
    EXPECT_EQ(Strings(required.begin(), required.end()), Strings{"f"});
    EXPECT_EQ(Strings(allowed.begin(), allowed.end()), (Strings{"f", "slot", "txt", "v"}));
    EXPECT_EQ(Internal::AcceptedCommandList, (Strings{"val", "kvr"}));
    EXPECT_EQ(Internal::AcceptedCommandIndexes["kvr"], 0u);
}

// Random command lines: the parser must not fail unsafely, and what it
// accepts must keep the tables' rules.
TEST(CommandLineParserFuzz, AcceptedLinesKeepTheTableRules)
{
    std::mt19937 rng(20250311);
    char const* const tokens[] = {"-kvr", "-ssd", "-val", "-eventlog", "-ctrlinfo", "-logs", "-", "--", "-v",
                                  "-txt", "-f", "-slot", "x", "", "-zz", "-f-", "-KVR", "kvr", "3"};
    std::uniform_int_distribution<std::size_t> length(0, 6);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof tokens / sizeof tokens[0] - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    auto optionsOf = [](std::string const& name) {
        std::size_t row = 0;
        EXPECT_TRUE(TVKCOMMON::cmdline_hpp_internal::FindInList(name, Cli::ValidCommands, Cli::ValidCommandCount, row));
        TVKCOMMON::Command const& command = Cli::ValidCommands[row];
        return std::make_pair(std::string(command.mandatoryParameters), std::string(command.optionalParameters));
    };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        Strings line(length(rng));
        for (std::string& argument : line) {
            argument = tokens[pick(rng)];
            if (byte(rng) < 16) {
                argument += static_cast<char>(byte(rng));
            }
        }
        if (!parse(line)) {
            continue;
        }
        ++accepted;
        Strings const given = parameters();
        Strings const chosen = commands();
        ASSERT_TRUE(given.empty() || !chosen.empty());
        int named = 0;
        Strings allowed;
        for (std::string const& command : chosen) {
            named += command.empty() ? 0 : 1;
            auto const [mandatory, optional] = optionsOf(command);
            for (std::string const& option : TVKCOMMON::split(mandatory, "|")) {
                ASSERT_TRUE(mandatory.empty() || std::find(given.begin(), given.end(), option) != given.end());
                allowed.push_back(option);
            }
            for (std::string const& option : TVKCOMMON::split(optional, "|")) {
                allowed.push_back(option);
            }
        }
        ASSERT_LE(named, 1);
        for (std::string const& option : given) {
            ASSERT_NE(std::find(allowed.begin(), allowed.end(), option), allowed.end()) << option;
        }
    }
    EXPECT_GT(accepted, 100);
}

TEST(CommandLineHelpers, Split)
{
    struct Case {
        std::string text;
        std::string separator;
        Strings pieces;
    };
    Case const cases[] = {
        {"v|f|txt|slot", "|", {"v", "f", "txt", "slot"}},
        {"a|", "|", {"a", ""}},
        {"|a", "|", {"", "a"}},
        {"", "|", {""}},
        {"||", "|", {"", "", ""}},
        {"a::b:c", "::", {"a", "b:c"}},
        {"abc", "|", {"abc"}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVKCOMMON::split(c.text, c.separator), c.pieces) << c.text;
    }
}

TEST(CommandLineHelpers, ToNumberWrapsInThirtyTwoBits)
{
    struct Case {
        std::string text;
        std::uint32_t number;
    };
    Case const cases[] = {
        {" +42", 42},           {"12ab", 12},         {"ab", 0},         {"", 0},
        {"-1", 4294967295u},    {"4294967295", 4294967295u},             {"4294967296", 0},
        {"4294967297", 1},      {"-4294967295", 1},   {"+-3", 0},        {"\t\n7", 7},
        {"- 5", 0},             {"007", 7},
    };
    for (Case const& c : cases) {
        std::uint32_t number = 99;
        TVKCOMMON::toNumber(number, c.text);
        EXPECT_EQ(number, c.number) << "[" << c.text << "]";
    }
}

TEST(CommandLineHelpers, SleepWaitsTheWholeTimeThroughTheSeam)
{
    Sim::SimulatedPlatform sim;
    TVKCOMMON::Sleep(500);
    // A wait whose microseconds do not fit 32 bits is not shortened.
    TVKCOMMON::Sleep(4294968u);
    TVKCOMMON::Sleep(4294967295u);
    EXPECT_EQ(sim.Sleeps(), (std::vector<std::uint32_t>{500, 4294968u, 4294967295u}));
}

} // namespace
