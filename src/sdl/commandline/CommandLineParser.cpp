#include "sdl/commandline/CommandLineParser.h"

namespace TVKCOMMON {

namespace cmdline_hpp_internal {

std::vector<std::string> AcceptedCommandList;
Common::map<std::string, std::size_t> AcceptedCommandIndexes;
Common::set<std::string> AcceptedParamsList;

namespace {

template <class Row>
bool findRow(std::string const& name, Row const* table, std::size_t count, std::size_t& index)
{
    index = 0;
    for (std::size_t row = 0; table != nullptr && row < count; ++row) {
        if (table[row].name == name) {
            index = row;
            return true;
        }
    }
    return false;
}

// Adds every piece of a '|'-separated list to each set given; an empty list
// adds nothing.
void addPieces(std::string_view list, Common::set<std::string>& first, Common::set<std::string>* second)
{
    if (list.empty()) {
        return;
    }
    for (std::string const& piece : split(std::string(list), "|")) {
        first.insert(piece);
        if (second != nullptr) {
            second->insert(piece);
        }
    }
}

} // namespace

bool FindInList(std::string const& name, Command const* table, std::size_t count, std::size_t& index)
{
    return findRow(name, table, count, index);
}

bool FindInList(std::string const& name, ToggleParameter const* table, std::size_t count, std::size_t& index)
{
    return findRow(name, table, count, index);
}

bool FindInList(std::string const& name, StringParameter const* table, std::size_t count, std::size_t& index)
{
    return findRow(name, table, count, index);
}

void AddToAcceptedCommandList(std::string const& name, std::size_t index, Command const* table,
                              Common::set<std::string>& required, Common::set<std::string>& allowed)
{
    AcceptedCommandList.push_back(name);
    AcceptedCommandIndexes[name] = index;
    addPieces(table[index].mandatoryParameters, required, &allowed);
    addPieces(table[index].optionalParameters, allowed, nullptr);
}

} // namespace cmdline_hpp_internal

namespace {

bool contains(Common::set<std::string> const& set, std::string const& name)
{
    return set.find(name) != set.end();
}

} // namespace

bool ParseCommandLine(std::vector<std::string> const& arguments, Command const* commands, std::size_t commandCount,
                      ToggleParameter const* toggles, std::size_t toggleCount, StringParameter const* strings,
                      std::size_t stringCount)
{
    using namespace cmdline_hpp_internal;
    AcceptedCommandList.clear();
    AcceptedCommandIndexes.clear();
    AcceptedParamsList.clear();
    Common::set<std::string> required;
    Common::set<std::string> allowed;

    bool expectingValue = false;
    StringParameter const* pending = nullptr;
    bool failed = false;
    std::size_t index = 0;

    for (std::string const& argument : arguments) {
        bool const dashed = !argument.empty() && argument[0] == '-';
        std::string const name = dashed ? argument.substr(1) : std::string();
        if (expectingValue) {
            if (pending->target != nullptr) {
                *pending->target = argument;
            }
            if (!dashed) {
                AcceptedParamsList.insert(std::string(pending->name));
                expectingValue = false;
            } else if (FindInList(name, commands, commandCount, index) ||
                       FindInList(name, toggles, toggleCount, index) ||
                       FindInList(name, strings, stringCount, index)) {
                failed = true; // the value is missing
                break;
            }
            // Otherwise the next argument is taken as the value in its turn.
            continue;
        }
        if (!dashed) {
            failed = true;
            break;
        }
        if (FindInList(name, commands, commandCount, index)) {
            if (AcceptedCommandIndexes.find(name) != AcceptedCommandIndexes.end()) {
                failed = true;
                break;
            }
            for (auto const& accepted : AcceptedCommandIndexes) {
                if (commands[accepted.second].compatibleCommands.find(name) == std::string_view::npos) {
                    failed = true;
                    break;
                }
            }
            if (failed) {
                break;
            }
            AddToAcceptedCommandList(name, index, commands, required, allowed);
        } else if (FindInList(name, toggles, toggleCount, index)) {
            AcceptedParamsList.insert(name);
            if (toggles[index].target != nullptr) {
                *toggles[index].target = true;
            }
        } else if (FindInList(name, strings, stringCount, index)) {
            pending = &strings[index];
            expectingValue = true;
        } else {
            failed = true;
            break;
        }
    }
    if (failed || expectingValue) {
        return false;
    }

    if (AcceptedCommandList.empty() && !AcceptedParamsList.empty() &&
        FindInList(std::string(), commands, commandCount, index)) {
        AddToAcceptedCommandList(std::string(), index, commands, required, allowed);
    }
    for (std::string const& name : required) {
        if (!contains(AcceptedParamsList, name)) {
            return false;
        }
    }
    for (std::string const& name : AcceptedParamsList) {
        if (!contains(allowed, name)) {
            return false;
        }
    }
    return true;
}

void GetParseResult(std::vector<std::string>& commands, Common::set<std::string>& parameters)
{
    using namespace cmdline_hpp_internal;
    commands = AcceptedCommandList;
    for (std::string const& name : AcceptedParamsList) {
        parameters.insert(name);
    }
}

std::vector<std::string> split(std::string const& text, std::string const& separator)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type const found = text.find(separator, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

} // namespace TVKCOMMON
