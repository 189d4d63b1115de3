#pragma once
// A manual page's source (man(7) macros) read the way the pages' tests
// compare it with a program's own command line: its sections, the options it
// names, the items of its lists and the forms of its synopsis.
//
// Options are written "\-name" (or "\-\-name"): a plain '-' before a letter
// renders as a hyphen, not as the minus a user types, so plainDashWords
// lists those as faults.

#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            char const next = line[i + 1];
            if (next == 'c' || next == '&' || next == '%') {
                ++i;
                continue;
            }
            if (next == 'f' && i + 2 < line.size() && std::string_view("BIRP").find(line[i + 2]) != std::string::npos) {
                i += 2;
                continue;
            }
        }
        text += line[i];
    }
    return text;
}

// Each run of blanks and line ends one space.
inline std::string flatSpaces(std::string_view text)
{
    std::string flat;
    for (char const c : text) {
        bool const blank = c == ' ' || c == '\t' || c == '\n';
        if (!blank) flat += c;
        else if (!flat.empty() && flat.back() != ' ') flat += ' ';
    }
    return flat;
}

inline bool isLower(char c)
{
    return std::islower(static_cast<unsigned char>(c)) != 0;
}

inline bool isWordOrDash(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

// An option as the page writes it: "\-name" with `dashes` 1, "\-\-name"
// with 2, not inside a word ("UTF-8" is no option) nor a longer run of
// dashes. The options of the plain text, each with where its dashes begin.
inline std::vector<std::pair<std::size_t, std::string>> optionsAt(std::string const& text, int dashes)
{
    std::string prefix;
    for (int i = 0; i < dashes; ++i) prefix += "\\-";
    std::vector<std::pair<std::size_t, std::string>> found;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        std::size_t end = at + prefix.size();
        if ((at > 0 && isWordOrDash(text[at - 1])) || end == text.size() || !isLower(text[end])) continue;
        while (end < text.size() && (isLower(text[end]) || std::isdigit(static_cast<unsigned char>(text[end])))) ++end;
        found.push_back({at, text.substr(at + prefix.size(), end - at - prefix.size())});
    }
    return found;
}

inline std::vector<std::string> options(std::string const& line, int dashes)
{
    std::vector<std::string> names;
    for (auto const& [at, name] : optionsAt(plain(line), dashes)) names.push_back(name);
    return names;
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
    std::vector<std::string> found;
    for (auto const& [title, lines] : page.sections)
        for (std::string const& line : lines) {
            std::string const text = plain(line);
            for (std::size_t at = 0; at < text.size(); ++at) {
                if (text[at] != '-' || (at > 0 && std::string_view(" \t[|(").find(text[at - 1]) == std::string::npos))
                    continue;
                std::size_t end = at;
                while (end < text.size() && end < at + 2 && text[end] == '-') ++end;
                if (end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]))) continue;
                while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
                found.push_back(title + ": " + text.substr(at, end - at));
            }
        }
    return found;
}

// The numbers that head the .TP items of a section ("EXIT STATUS"), in
// order, a list for each run of items a .PP ends.
inline std::vector<std::vector<int>> numberedItems(Page const& page, std::string const& title)
{
    std::vector<std::vector<int>> lists(1);
    std::vector<std::string> const* lines = page.section(title);
    if (lines == nullptr) return lists;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        if ((*lines)[i] == ".PP" && !lists.back().empty()) lists.emplace_back();
        if (i + 1 == lines->size() || (*lines)[i] != ".TP") continue;
        std::string const& head = (*lines)[i + 1];
        if (head.starts_with(".B ") && head.size() > 3 && head.find_first_not_of("0123456789", 3) == std::string::npos)
            lists.back().push_back(std::stoi(head.substr(3)));
    }
    return lists;
}

// One form of the synopsis (its lines from a .SY to its .YS): the options in
// order, each with whether it stands inside [ ].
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
    int depth = 0;
    bool inForm = false;
    for (std::string const& line : *lines) {
        if (line.starts_with(".SY")) {
            forms.emplace_back();
            depth = 0;
            inForm = true;
            continue;
        }
        if (line == ".YS") inForm = false;
        // Lines outside .SY ... .YS belong to no form.
        if (!inForm) continue;
        // Brackets and options in the order they stand.
        std::string const text = plain(line);
        std::size_t at = 0;
        for (auto const& [where, name] : optionsAt(text, dashes)) {
            for (; at < where; ++at) depth += text[at] == '[' ? 1 : text[at] == ']' ? -1 : 0;
            forms.back().options.push_back({name, depth > 0});
        }
        for (; at < text.size(); ++at) depth += text[at] == '[' ? 1 : text[at] == ']' ? -1 : 0;
    }
    return forms;
}

// A section's text in one string, without font changes and joining
// escapes, each run of blanks and line ends one space: where a message is
// looked for whatever its lines' breaks.
inline std::string flatText(Page const& page, std::string const& title)
{
    std::string text;
    if (std::vector<std::string> const* lines = page.section(title))
        for (std::string const& line : *lines) text += plain(line) + " ";
    return flatSpaces(text);
}

} // namespace ManPage
