#pragma once
// A manual page's source (man(7) macros) read the way the pages' tests
// compare it with a program's own command line: its sections, the options it
// names, the items of its lists and the forms of its synopsis.
//
// Options are written "\-name" (or "\-\-name"): a plain '-' before a letter
// renders as a hyphen, not as the minus a user types, so plainDashWords
// lists those as faults.

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ManPage {

struct Page {
    // Each section's lines, comments left out, under its .SH title.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;

    std::vector<std::string> const* section(std::string const& title) const
    {
        for (auto const& [name, lines] : sections)
            if (name == title) return &lines;
        return nullptr;
    }
};

inline Page read(std::string const& path)
{
    Page page;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(".\\\"")) continue;
        if (line.starts_with(".SH ")) {
            std::string title = line.substr(4);
            if (title.size() >= 2 && title.front() == '"' && title.back() == '"')
                title = title.substr(1, title.size() - 2);
            page.sections.push_back({title, {}});
        } else if (!page.sections.empty()) {
            page.sections.back().second.push_back(line);
        }
    }
    return page;
}

// The line without font changes and the escapes that only join or guard
// text (\c, \&, \%).
inline std::string plain(std::string const& line)
{
    static std::regex const escapes(R"(\\f[BIRP]|\\c|\\&|\\%)");
    return std::regex_replace(line, escapes, "");
}

// An option as the page writes it: "\-name" with `dashes` 1, "\-\-name"
// with 2, not inside a word ("UTF-8" is no option) nor a longer run of
// dashes.
inline std::regex optionPattern(int dashes)
{
    std::string prefix;
    for (int i = 0; i < dashes; ++i) prefix += R"(\\-)";
    return std::regex(R"((?:^|[^A-Za-z0-9\\-]))" + prefix + R"(([a-z][a-z0-9]*))");
}

inline std::vector<std::string> options(std::string const& line, int dashes)
{
    std::vector<std::string> found;
    std::string const text = plain(line);
    std::regex const pattern = optionPattern(dashes);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// Every option the page names, in any section.
inline std::set<std::string> allOptions(Page const& page, int dashes)
{
    std::set<std::string> names;
    for (auto const& [title, lines] : page.sections)
        for (std::string const& line : lines)
            for (std::string const& name : options(line, dashes)) names.insert(name);
    return names;
}

// The options that head a .TP item of the section (its first line after the
// macro).
inline std::set<std::string> itemHeads(Page const& page, std::string const& title, int dashes)
{
    std::set<std::string> names;
    std::vector<std::string> const* lines = page.section(title);
    if (lines == nullptr) return names;
    for (std::size_t i = 0; i + 1 < lines->size(); ++i)
        if ((*lines)[i] == ".TP")
            for (std::string const& name : options((*lines)[i + 1], dashes)) names.insert(name);
    return names;
}

// Words a plain '-' starts where an option would stand (after a blank or a
// bracket, or at the start of a line that is text).
inline std::vector<std::string> plainDashWords(Page const& page)
{
    static std::regex const dash(R"((?:^|[ \t\[|(])(-{1,2}[A-Za-z][A-Za-z0-9]*))");
    std::vector<std::string> found;
    for (auto const& [title, lines] : page.sections)
        for (std::string const& line : lines) {
            std::string const text = plain(line);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), dash); it != std::sregex_iterator(); ++it)
                found.push_back(title + ": " + (*it)[1].str());
        }
    return found;
}

// The numbers that head the .TP items of a section ("EXIT STATUS").
inline std::set<int> numberedItems(Page const& page, std::string const& title)
{
    std::set<int> numbers;
    std::vector<std::string> const* lines = page.section(title);
    if (lines == nullptr) return numbers;
    static std::regex const head(R"(^\.B (\d+)$)");
    std::smatch match;
    for (std::size_t i = 0; i + 1 < lines->size(); ++i)
        if ((*lines)[i] == ".TP" && std::regex_match((*lines)[i + 1], match, head))
            numbers.insert(std::stoi(match[1]));
    return numbers;
}

// One form of the synopsis (its lines up to a .br): the options in order,
// each with whether it stands inside [ ].
struct Form {
    struct Option {
        std::string name;
        bool optional;
    };
    std::vector<Option> options;
};

inline std::vector<Form> synopsis(Page const& page, int dashes)
{
    std::vector<Form> forms;
    std::vector<std::string> const* lines = page.section("SYNOPSIS");
    if (lines == nullptr) return forms;
    forms.emplace_back();
    int depth = 0;
    std::regex const pattern = optionPattern(dashes);
    for (std::string const& line : *lines) {
        if (line == ".br") {
            forms.emplace_back();
            depth = 0;
            continue;
        }
        // Brackets and options in the order they stand.
        std::string const text = plain(line);
        std::size_t at = 0;
        auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
        for (;; ++it) {
            std::size_t const end = it == std::sregex_iterator() ? text.size()
                                                                 : static_cast<std::size_t>(it->position(1));
            for (; at < end; ++at) {
                if (text[at] == '[') ++depth;
                if (text[at] == ']') --depth;
            }
            if (it == std::sregex_iterator()) break;
            forms.back().options.push_back({(*it)[1], depth > 0});
        }
    }
    return forms;
}

} // namespace ManPage
