#!/usr/bin/python3
"""Generates, from the diagnostics vocabulary data file, the header that
declares every constant in its holder namespace under Interface::DiagnosticMod
(each constant's text is its own name) and the table of all constants.

usage: generate_diagnostics_vocabulary.py DATA.tsv OUT_HEADER OUT_SOURCE
"""

import re
import sys

import generated_sources

IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class DataError(Exception):
    pass


def parse(path):
    """The (holder, constant) rows in file order; holders keep their first place."""
    rows = []
    seen = set()
    for where, fields in generated_sources.data_rows(path):
        if len(fields) != 2:
            raise DataError("%s: not a holder<TAB>constant row" % where)
        holder, name = fields
        if not IDENTIFIER.match(holder) or not IDENTIFIER.match(name):
            raise DataError("%s: %r or %r is no identifier" % (where, holder, name))
        if (holder, name) in seen:
            raise DataError("%s: %s is listed twice in %s" % (where, name, holder))
        seen.add((holder, name))
        rows.append((holder, name))
    return rows


def holders_in_order(rows):
    order = []
    for holder, _ in rows:
        if holder not in order:
            order.append(holder)
    return order


def generate(rows):
    header = [
        "#pragma once",
        "// The diagnostics vocabulary, generated from",
        "// diagnostics/data/DiagnosticsVocabulary.tsv at build time: do not edit.",
        "// Every constant's text is its own name; compare texts, never addresses.",
        "",
        "#include <span>",
        "",
        '#include "core/attributes/NamedText.h"',
        "",
        "namespace Interface::DiagnosticMod {",
        "",
    ]
    for holder in holders_in_order(rows):
        header.append("namespace %s {" % holder)
        header.extend("DRAVIX_NAMED_TEXT(%s)" % name for h, name in rows if h == holder)
        header.append("} // namespace %s" % holder)
        header.append("")
    header += [
        "// One constant of the vocabulary: its holder namespace, its name and the",
        "// constant itself.",
        "struct VocabularyEntry {",
        "    char const* holder;",
        "    char const* name;",
        "    char const* text;",
        "};",
        "",
        "// Every constant, holders and constants in the order of the data file.",
        "std::span<VocabularyEntry const> vocabulary();",
        "",
        "} // namespace Interface::DiagnosticMod",
        "",
    ]
    source = [
        "// Generated from diagnostics/data/DiagnosticsVocabulary.tsv at build time: do not edit.",
        '#include "diagnostics/DiagnosticsVocabulary.h"',
        "",
        "namespace Interface::DiagnosticMod {",
        "",
        "namespace {",
        "",
        "VocabularyEntry const entries[] = {",
    ]
    source.extend('    {"%s", "%s", %s::%s},' % (h, n, h, n) for h, n in rows)
    source += [
        "};",
        "",
        "} // namespace",
        "",
        "std::span<VocabularyEntry const> vocabulary()",
        "{",
        "    return entries;",
        "}",
        "",
        "} // namespace Interface::DiagnosticMod",
        "",
    ]
    return "\n".join(header), "\n".join(source)


def main(argv):
    return generated_sources.run(argv, __doc__, "generate_diagnostics_vocabulary",
                                 lambda data: generate(parse(data)), (DataError,))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
