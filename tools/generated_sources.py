"""What the generators that turn one tab-separated data file into a C++ header
and source share: reading the rows, and the command line DATA OUT_HEADER OUT_SOURCE."""

import sys


def data_rows(path):
    """The rows of a tab-separated data file as (where, fields): blank lines
    and lines starting with # are skipped; where is "path:line"."""
    with open(path, encoding="utf-8") as data:
        for number, line in enumerate(data, 1):
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield "%s:%d" % (path, number), line.split("\t")


def write_if_changed(path, text):
    """Writes text to path unless the file already holds it, so that an
    unchanged output does not make its users rebuild."""
    try:
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def run(argv, usage, name, build, errors):
    """build(data_path) answers (header, source); an exception of a class in
    errors is reported as name: message, with exit status 1."""
    if len(argv) != 4:
        sys.stderr.write(usage)
        return 2
    try:
        header, source = build(argv[1])
    except errors as error:
        sys.stderr.write("%s: %s\n" % (name, error))
        return 1
    write_if_changed(argv[2], header)
    write_if_changed(argv[3], source)
    return 0
