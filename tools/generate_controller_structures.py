#!/usr/bin/python3
"""Generates, from the controller structure data file, the packed C++
structures (with static_asserts on every size and offset) and the
registration table that the command module walks at start-up.

usage: generate_controller_structures.py DATA.tsv OUT_HEADER OUT_SOURCE
"""

import keyword
import re
import sys

import generated_sources

BASE_TYPES = {
    "BYTE": ("std::uint8_t", 1),
    "WORD": ("std::uint16_t", 2),
    "DWORD": ("std::uint32_t", 4),
    "QWORD": ("std::uint64_t", 8),
    "char": ("char", 1),
    "RESERVED": ("std::uint8_t", 1),
}
# Base types handed to the registry with a prefix that it strips again.
PREFIXED = {"BYTE", "WORD", "DWORD", "QWORD", "RESERVED"}
ARRAY_SUFFIX = " []"
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
CXX_KEYWORDS = set(keyword.kwlist) | {
    "auto", "bool", "break", "case", "catch", "char", "class", "const", "continue", "default",
    "delete", "do", "double", "else", "enum", "explicit", "extern", "float", "for", "friend",
    "goto", "if", "inline", "int", "long", "namespace", "new", "operator", "private",
    "protected", "public", "register", "return", "short", "signed", "sizeof", "static",
    "struct", "switch", "template", "this", "throw", "try", "typedef", "union", "unsigned",
    "using", "virtual", "void", "volatile", "while",
}


class DataError(Exception):
    pass


def parse(path):
    structures = []
    for where, fields in generated_sources.data_rows(path):
        if fields[0] == "S" and len(fields) == 3:
            structures.append({"name": fields[1], "size": int(fields[2]), "members": [], "where": where})
        elif fields[0] == "M" and len(fields) == 5:
            if not structures:
                raise DataError("%s: member before any structure" % where)
            structures[-1]["members"].append(
                {"offset": int(fields[1]), "size": int(fields[2]), "type": fields[3], "name": fields[4],
                 "where": where})
        else:
            raise DataError("%s: not a structure or member row" % where)
    return structures


def field(member, sizes):
    """The C++ declaration of one member."""
    text = member["type"]
    is_array = text.endswith(ARRAY_SUFFIX)
    base = text[: -len(ARRAY_SUFFIX)] if is_array else text
    size = member["size"]
    if base in BASE_TYPES:
        cxx, width = BASE_TYPES[base]
    elif base in sizes:
        cxx, width = "_" + base, sizes[base]
    else:
        # A type text the registry does not know: the bytes as they are.
        cxx, width, is_array = "std::uint8_t", 1, True
    if width == 0 or size % width:
        raise DataError("%s: %d bytes is no whole number of %s" % (member["where"], size, base))
    count = size // width
    if is_array or count != 1:
        return "%s %s[%d];" % (cxx, member["name"], count)
    return "%s %s;" % (cxx, member["name"])


def registration_type(text):
    is_array = text.endswith(ARRAY_SUFFIX)
    base = text[: -len(ARRAY_SUFFIX)] if is_array else text
    return "VA_" + text if base in PREFIXED else text


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def generate(structures):
    sizes = {}
    header = [
        "#pragma once",
        "// Packed controller data structures, generated from",
        "// command/structures/data/ControllerStructures.tsv at build time: do not edit.",
        "// Members lie at unaligned offsets: copy them out (std::memcpy) rather",
        "// than binding references or pointers to them.",
        "",
        "#include <cstddef>",
        "#include <cstdint>",
        "",
        "// The registry name of a packed structure type.",
        "template <typename T>",
        "inline constexpr char const* controllerStructureName = nullptr;",
        "",
    ]
    members = []
    table = []
    for structure in structures:
        name = structure["name"]
        if not IDENTIFIER.match(name) or name in sizes:
            raise DataError("%s: bad or repeated structure name %s" % (structure["where"], name))
        seen = set()
        header.append("#pragma pack(push, 1)")
        header.append("struct _%s {" % name)
        for member in structure["members"]:
            if not IDENTIFIER.match(member["name"]) or member["name"] in CXX_KEYWORDS:
                raise DataError("%s: member name %s is no identifier" % (member["where"], member["name"]))
            if member["name"] in seen:
                raise DataError("%s: repeated member %s" % (member["where"], member["name"]))
            seen.add(member["name"])
            header.append("    " + field(member, sizes))
        header.append("};")
        header.append("#pragma pack(pop)")
        header.append("static_assert(sizeof(_%s) == %d);" % (name, structure["size"]))
        for member in structure["members"]:
            header.append("static_assert(offsetof(_%s, %s) == %d);" % (name, member["name"], member["offset"]))
        header.append("template <>")
        header.append("inline constexpr char const* controllerStructureName<_%s> = %s;" % (name, c_string(name)))
        header.append("")
        sizes[name] = structure["size"]

        table.append("    {%s, %d, std::span<CatalogueMember const>(kMembers + %d, %d)},"
                     % (c_string(name), structure["size"], len(members), len(structure["members"])))
        for member in structure["members"]:
            members.append("    {%s, %d, %s},"
                           % (c_string(member["name"]), member["size"], c_string(registration_type(member["type"]))))

    source = [
        "// Generated from command/structures/data/ControllerStructures.tsv at build time: do not edit.",
        '#include "command/structures/ControllerStructureCatalogue.h"',
        "",
        "namespace Interface::CommandMod {",
        "",
        "namespace {",
        "",
        "constexpr CatalogueMember kMembers[] = {",
    ] + members + [
        "};",
        "",
        "constexpr CatalogueStructure kStructures[] = {",
    ] + table + [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<CatalogueStructure const> controllerStructureCatalogue() { return kStructures; }",
        "",
        "}  // namespace Interface::CommandMod",
    ]
    return "\n".join(header) + "\n", "\n".join(source) + "\n"


def main(argv):
    return generated_sources.run(argv, __doc__, "generate_controller_structures",
                                 lambda data: generate(parse(data)), (DataError, ValueError))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
