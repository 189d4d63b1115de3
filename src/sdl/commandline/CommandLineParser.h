#pragma once

// A table-driven parser for command lines made of one command word, options
// that take one value and toggles, each written with a leading '-'. The
// caller describes its commands, toggles and string options in three tables;
// the parser checks the arguments against them, writes the bound variables
// while it reads, and keeps the accepted command words and option names for
// GetParseResult.
//
// The parser's state is process-wide and unguarded: parse on one thread,
// before any other thread runs.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/containers/Map.h"
#include "common/containers/Set.h"

namespace TVKCOMMON {

// A command: its word (the empty word is the unnamed command, which a
// command line of options alone selects), the options it requires and the
// options it also accepts (each a '|'-separated list, empty for none), and
// the text in which another command's word must occur for both to be given
// together (empty: no other named command).
struct Command {
    std::string_view name;
    std::string_view mandatoryParameters;
    std::string_view optionalParameters;
    std::string_view compatibleCommands;
};

// An option without a value: giving it sets *target to true.
struct ToggleParameter {
    std::string_view name;
    bool* target;
};

// An option with one value: *target receives the value.
struct StringParameter {
    std::string_view name;
    std::string* target;
};

// Parses `arguments` (the program name left out). True when the command line
// is acceptable: every argument is a known command, toggle or string option
// followed by its value; no command is repeated or incompatible with an
// earlier one; every option required by an accepted command is given; and
// every option given is allowed by an accepted command. No arguments at all
// is acceptable. Bound variables are written as the arguments are read, so
// they may have changed even when the answer is false. Nothing is printed.
bool ParseCommandLine(std::vector<std::string> const& arguments, Command const* commands, std::size_t commandCount,
                      ToggleParameter const* toggles, std::size_t toggleCount, StringParameter const* strings,
                      std::size_t stringCount);

// The outcome of the last parse: `commands` is replaced by the accepted
// command words in order of acceptance; the names of the toggles and string
// options given are inserted into `parameters`.
void GetParseResult(std::vector<std::string>& commands, Common::set<std::string>& parameters);

// The pieces of `text` between occurrences of `separator` (non-empty), in
// order, empty pieces included: "a|" gives "a" and "", "" gives one "".
std::vector<std::string> split(std::string const& text, std::string const& separator);

namespace cmdline_hpp_internal {

// The state of the last parse, emptied when a parse starts.
extern std::vector<std::string> AcceptedCommandList;       // in order of acceptance
extern Common::map<std::string, std::size_t> AcceptedCommandIndexes; // word -> row
extern Common::set<std::string> AcceptedParamsList;        // toggles and string options given

// Sets `index` to 0, then to the first row whose name equals `name` exactly.
// True when there is one.
bool FindInList(std::string const& name, Command const* table, std::size_t count, std::size_t& index);
bool FindInList(std::string const& name, ToggleParameter const* table, std::size_t count, std::size_t& index);
bool FindInList(std::string const& name, StringParameter const* table, std::size_t count, std::size_t& index);

// Records command row `index` as accepted under `name` and adds its
// mandatory options to both sets and its optional ones to `allowed`.
void AddToAcceptedCommandList(std::string const& name, std::size_t index, Command const* table,
                              Common::set<std::string>& required, Common::set<std::string>& allowed);

} // namespace cmdline_hpp_internal

} // namespace TVKCOMMON
