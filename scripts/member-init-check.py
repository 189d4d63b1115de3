#!/usr/bin/env python3
"""Fields without a value: clang-tidy's member-init check over src/.

    member-init-check.py BUILD [JOBS]

Runs clang-tidy with only cppcoreguidelines-pro-type-member-init over every
translation unit of the program's layers in the built tree BUILD (each
source under src/, the generated ones in BUILD/src, or, in a unity tree, the
units that hold them), with the tree's own compile commands (flags,
precompiled header), and reports what it finds in any file under src/
(-header-filter=src/). A header under src/ that no unit includes (the
tree's dependency records say which are included) is checked in a unit of
its own. JOBS at a time (default: the cores this process may use).

Prints each finding once, with its source line, then the count and the
check's cost; exits 1 when it found a field without a value or clang-tidy
could not read a unit, 2 on a wrong call. The test tree, built with clang
(build-tests), is the one to give it: its units are few and its precompiled
header is clang's."""

import concurrent.futures
import importlib.util
import json
import os
import re
import resource
import subprocess
import sys
import tempfile
import time

CHECK = "cppcoreguidelines-pro-type-member-init"
HEADER_FILTER = "src/"
DIAGNOSTIC = re.compile(r"^(?P<place>[^\s:][^:]*:\d+:\d+): (?P<kind>warning|error): (?P<text>.*)$")


def compiler_command_reader():
    """compile-alone.py's reading of a compile command (launcher, outputs and input dropped)."""
    spec = importlib.util.spec_from_file_location(
        "compile_alone", os.path.join(os.path.dirname(os.path.abspath(__file__)), "compile-alone.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.compiler_command


def units_of(build, root):
    """(directory, source, options, object) of each C++ unit of the layers' libraries."""
    compiler_command = compiler_command_reader()
    listed = subprocess.run(["ninja", "-C", build, "-t", "compdb"], stdout=subprocess.PIPE, check=True)
    roots = (os.path.join(root, "src") + os.sep, os.path.join(os.path.realpath(build), "src") + os.sep)
    units = []
    for entry in json.loads(listed.stdout):
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if source.startswith(roots) and source.endswith((".cpp", ".cxx")):
            units.append((entry["directory"], source, compiler_command(entry["command"])[1:], entry["output"]))
    return units


def included_headers(build, root, objects):
    """The headers under src/ that the last build of the objects read, by the tree's dependency records."""
    listed = subprocess.run(["ninja", "-C", build, "-t", "deps"] + objects, stdout=subprocess.PIPE, check=True)
    prefix = os.path.join(root, "src") + os.sep
    seen = set()
    for line in listed.stdout.decode("utf-8", "replace").splitlines():
        if line.startswith("    "):
            path = os.path.realpath(os.path.join(build, line.strip()))
            if path.startswith(prefix):
                seen.add(path)
    return seen


def tidy(job):
    directory, source, options = job[:3]
    done = subprocess.run(["clang-tidy", "-quiet", "-checks=-*," + CHECK, "-header-filter=" + HEADER_FILTER,
                           "-extra-arg=-Wno-unknown-warning-option", source, "--"] + options,
                          cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return source, done.returncode, done.stdout.decode("utf-8", "replace")


def main(build, jobs):
    root = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    start = time.monotonic()
    units = units_of(build, root)
    if not units:
        print("member-init-check: %s has no unit of src/ (not configured?)" % build)
        return 1
    reached = included_headers(build, root, [unit[3] for unit in units])
    if not reached:
        print("member-init-check: %s holds no dependency records: build it first" % build)
        return 1
    headers = sorted(os.path.join(folder, name)
                     for folder, _, names in os.walk(os.path.join(root, "src"))
                     for name in names if name.endswith(".h"))
    with tempfile.TemporaryDirectory(prefix="member-init-") as scratch:
        work = list(units)
        directory, _, options, _ = units[0]
        for index, header in enumerate(h for h in headers if h not in reached):
            alone = os.path.join(scratch, "header_%d.cpp" % index)
            with open(alone, "w", encoding="utf-8") as text:
                text.write('#include "%s"\n' % header)
            work.append((directory, alone, options))
        findings = {}
        unread = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for source, code, output in pool.map(tidy, work):
                lines = output.splitlines()
                failed = code != 0
                for at, line in enumerate(lines):
                    found = DIAGNOSTIC.match(line)
                    if not found:
                        continue
                    if found.group("kind") == "error":
                        failed = True
                    place = os.path.relpath(os.path.realpath(found.group("place").rsplit(":", 2)[0]), root)
                    key = "%s:%s: %s: %s" % (place, found.group("place").split(":", 1)[1], found.group("kind"),
                                             found.group("text"))
                    findings.setdefault(key, lines[at + 1:at + 3])
                if failed:
                    unread.append((source, lines))
    for key in sorted(findings):
        print(key)
        for line in findings[key]:
            print("    " + line)
    for source, lines in unread:
        print("member-init-check: clang-tidy could not read %s:" % os.path.relpath(source, root))
        print("\n".join(lines[:25]))
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    print("member-init-check: %d units (%d headers alone), %d findings, %d unread; %.0f s CPU, %.0f s wall at %d jobs"
          % (len(work), len(work) - len(units), len(findings), len(unread), used.ru_utime + used.ru_stime,
             time.monotonic() - start, jobs))
    if findings:
        print("member-init-check: give each field its value where it is declared (an in-class `= {}` or "
              "initialiser; a record a read fills, value-initialised: `Record record{};`)")
    return 1 if findings or unread else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and not sys.argv[2].isdigit()):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else len(os.sched_getaffinity(0))))
