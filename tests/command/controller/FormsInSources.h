#pragma once

// The controller command forms the command layer's sources define, read from
// the sources themselves so that a test can take every form, a new one
// included: each class or class template whose base is BmicCommand or
// another form, directly or through an alias the sources declare ("using
// SenseOFAClass = SubCommandClass<...>").

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/ProgramPath.h"

namespace CommandTest {

namespace FormsInSourcesDetail {

// The name a base or alias target is known by: the template's name, without
// its arguments or namespaces.
inline std::string nameOf(std::string text)
{
    for (char const* word : {"public ", "protected ", "private ", "virtual ", "typename "}) {
        for (std::size_t at; (at = text.find(word)) != std::string::npos;) {
            text.erase(at, std::char_traits<char>::length(word));
        }
    }
    text = text.substr(0, text.find('<'));
    std::size_t const first = text.find_first_not_of(" \t\n");
    std::size_t const last = text.find_last_not_of(" \t\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    std::size_t const scope = text.rfind("::");
    return scope == std::string::npos ? text : text.substr(scope + 2);
}

// The bases of a base list, split at the commas outside template arguments.
inline std::vector<std::string> basesOf(std::string const& list)
{
    std::vector<std::string> bases;
    int depth = 0;
    std::string current;
    for (char c : list) {
        depth += c == '<' ? 1 : c == '>' ? -1 : 0;
        if (c == ',' && depth == 0) {
            bases.push_back(nameOf(current));
            current.clear();
        } else {
            current += c;
        }
    }
    bases.push_back(nameOf(current));
    return bases;
}

}  // namespace FormsInSourcesDetail

// Every form below the folder (the sources' path relative to the test
// program), BmicCommand included; `read` counts the files read. A class
// template whose base is one of its own parameters (SubCommandClass<C, T,
// N> : public C) is a form when a use of it passes a form for it.
inline std::set<std::string> FormsInSources(std::string const& folder, std::size_t& read)
{
    namespace Detail = FormsInSourcesDetail;
    std::regex const alias(R"(using\s+(\w+)\s*=\s*([^;]+);)");
    std::regex const word(R"(\w+)");
    struct Declared {
        std::vector<std::string> bases;
        bool baseIsParameter = false;
    };
    std::map<std::string, Declared> declared;
    std::map<std::string, std::string> aliases;
    // The texts that name templates with their arguments: base lists and
    // alias targets.
    std::vector<std::string> uses;
    read = 0;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(programRelativePath(folder))) {
        std::string const extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++read;
        // Each "class NAME : BASES {" (or struct), with the parameters of a
        // "template <...>" right before it.
        for (std::string const keyword : {"class ", "struct "}) {
            for (std::size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
                bool const wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                                                    text[at - 1] == '_');
                std::size_t const stop = text.find_first_of("{;(", at);
                std::size_t const colon = text.find(':', at);
                if (!wordStart || stop == std::string::npos || colon == std::string::npos || colon > stop ||
                    text[stop] != '{' || text.compare(colon, 2, "::") == 0) {
                    continue;
                }
                std::string name = Detail::nameOf(text.substr(at + keyword.size(), colon - at - keyword.size()));
                if (std::size_t const space = name.find_first_of(" \t\n"); space != std::string::npos) {
                    if (name.compare(name.find_last_of(" \t\n") + 1, std::string::npos, "final") != 0) {
                        continue;  // "class" of a template's parameter list, or not a declaration
                    }
                    name = name.substr(0, space);
                }
                if (name.empty() || name.find_first_not_of(
                                        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
                                        std::string::npos) {
                    continue;
                }
                std::set<std::string> parameters;
                std::size_t const before = text.find_last_not_of(" \t\n", at == 0 ? 0 : at - 1);
                if (before != std::string::npos && text[before] == '>') {
                    std::size_t const open = text.rfind("template", before);
                    std::size_t const angle = open == std::string::npos ? open : text.find('<', open);
                    if (angle != std::string::npos && angle < before) {
                        for (std::string const& parameter : Detail::basesOf(text.substr(angle + 1, before - angle - 1))) {
                            std::size_t const space = parameter.find_last_of(" \t\n");
                            parameters.insert(Detail::nameOf(space == std::string::npos ? parameter
                                                                                        : parameter.substr(space + 1)));
                        }
                    }
                }
                std::string const list = text.substr(colon + 1, stop - colon - 1);
                Declared& declaration = declared[name];
                for (std::string const& base : Detail::basesOf(list)) {
                    declaration.bases.push_back(base);
                    declaration.baseIsParameter = declaration.baseIsParameter || parameters.count(base) != 0;
                }
                uses.push_back(list);
            }
        }
        for (std::sregex_iterator found(text.begin(), text.end(), alias), end; found != end; ++found) {
            aliases[(*found)[1].str()] = Detail::nameOf((*found)[2].str());
            uses.push_back((*found)[2].str());
        }
    }
    auto resolved = [&aliases](std::string name) {
        for (int hops = 0; aliases.count(name) != 0 && hops < 8; ++hops) {
            name = aliases.at(name);
        }
        return name;
    };
    std::set<std::string> forms = {"BmicCommand"};
    auto isForm = [&](std::string const& name) { return forms.count(resolved(name)) != 0; };
    // Whether a use of `name` passes a form among the words after it.
    auto passedAForm = [&](std::string const& name) {
        for (std::string const& text : uses) {
            bool named = false;
            for (std::sregex_iterator found(text.begin(), text.end(), word), end; found != end; ++found) {
                std::string const seen = resolved(found->str());
                if (seen == name) {
                    named = true;
                } else if (named && isForm(seen)) {
                    return true;
                }
            }
        }
        return false;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (auto const& [name, entry] : declared) {
            if (forms.count(name) != 0) {
                continue;
            }
            bool form = false;
            for (std::string const& base : entry.bases) {
                form = form || isForm(base);
            }
            if (form || (entry.baseIsParameter && passedAForm(name))) {
                forms.insert(name);
                grew = true;
            }
        }
    }
    return forms;
}

}  // namespace CommandTest
