#!/usr/bin/env python3
"""Compiles each source of a unity tree's units alone, syntax only:

    compile-alone.py BUILD [JOBS]

In a unity unit a source sees the headers its neighbours before it include
(cmake/DravixUnity.cmake), so one that lacks an include of its own still
compiles there, and only a build file by file fails on it. For every unit
of the tree (BUILD/**/Unity/unity_*), each source it includes but its first
(which sees no neighbour) is compiled with the unit's own command (flags,
precompiled header) and -fsyntax-only, JOBS at a time (default: the cores
this process may use). Prints each source that fails with the compiler's
first lines, then the count; exits 1 when one failed or the tree has no
unity unit, 2 on a wrong call."""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

UNIT = re.compile(r"/Unity/unity_[^/]*\.(cxx|c)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"\s*$')
# Compile options that name an output or ask for one, and -c with the
# unit's name: dropped, with their value where they take one.
WITH_VALUE = {"-o", "-MT", "-MF", "-MQ", "-c"}
ALONE = {"-MD", "-MMD"}
# What the compiler may print of one source.
SHOWN_LINES = 25


def compiler_command(command):
    """The unit's compile command without its launcher, outputs and input."""
    words = shlex.split(command)
    # `cmake -E env NAME=VALUE ... ccache compiler ...` as CMake writes it.
    if len(words) > 2 and os.path.basename(words[0]) == "cmake" and words[1:3] == ["-E", "env"]:
        words = words[3:]
        while words and "=" in words[0] and not words[0].startswith("-"):
            words = words[1:]
    if words and os.path.basename(words[0]) == "ccache":
        words = words[1:]
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in WITH_VALUE:
            skip = True
        elif word not in ALONE:
            kept.append(word)
    return kept


def sources_of(unit):
    """The sources a unit includes, in order."""
    with open(unit, encoding="utf-8") as text:
        return [found.group(1) for found in map(INCLUDE.match, text) if found]


def check(job):
    directory, command, source, unit = job
    done = subprocess.run(command + ["-fsyntax-only", source], cwd=directory,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return source, unit, done.returncode, done.stdout.decode("utf-8", "replace")


def main(build, jobs):
    listed = subprocess.run(["ninja", "-C", build, "-t", "compdb"], stdout=subprocess.PIPE, check=True)
    work = []
    units = 0
    for entry in json.loads(listed.stdout):
        unit = os.path.join(entry["directory"], entry["file"])
        if not UNIT.search(unit) or not os.path.isfile(unit):
            continue
        units += 1
        command = compiler_command(entry["command"])
        for source in sources_of(unit)[1:]:
            work.append((entry["directory"], command, source, unit))
    if units == 0:
        print("compile-alone: %s has no unity unit (DRAVIX_UNITY off, or not built yet)" % build)
        return 1
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, unit, code, output in pool.map(check, work):
            if code != 0:
                failed += 1
                lines = output.splitlines()
                print("compile-alone: FAILED %s (of %s), alone:" % (source, os.path.relpath(unit, build)))
                print("\n".join(lines[:SHOWN_LINES] + (["..."] if len(lines) > SHOWN_LINES else [])))
    print("compile-alone: %d sources of %d units compiled alone, %d failed" % (len(work), units, failed))
    if failed:
        print("compile-alone: each failed source lacks an include (or a declaration) that a neighbour "
              "before it in its unit lends it: include what it uses")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and not sys.argv[2].isdigit()):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else len(os.sched_getaffinity(0))))
