#!/usr/bin/env python3
"""The Debian package as a server receives it:

    package_test.py CPACK CPACK_CONFIG VERSION LAUNCHER MACHINES

builds the package of the build tree with CPack into a scratch folder,
checks its fields and that it holds the two programs and their manual pages
and nothing else, unpacks it into a scratch root (dpkg-deb -x), checks that
its declared dependencies name the package of every shared library the
installed programs need, checks its copyright file and changelog, runs
lintian on it expecting no error and no warning, runs the installed programs
(the listing of this machine, a report of it, the validation of a report the
simulated machine launcher wrote, dravesx's usage) and renders both manual
pages with `man --warnings` at widths from 40 to 120 columns expecting no
warning, no line past the width, no word hyphenated at a line's end, each
synopsis form on lines of its own and no bracketed group of a form split
across lines. Exits 77, with the reason,
where the tools it needs are not installed (scripts/install-deps.sh
--package installs them). Ends with the time each step took."""

import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

FILES = {
    "./usr/sbin/dravix": "-rwxr-xr-x",
    "./usr/bin/dravesx": "-rwxr-xr-x",
    "./usr/share/man/man8/dravix.8.gz": "-rw-r--r--",
    "./usr/share/man/man1/dravesx.1.gz": "-rw-r--r--",
    "./usr/share/doc/dravix/copyright": "-rw-r--r--",
    "./usr/share/doc/dravix/changelog.gz": "-rw-r--r--",
}
PROGRAMS = ("usr/sbin/dravix", "usr/bin/dravesx")
PAGES = ("usr/share/man/man8/dravix.8.gz", "usr/share/man/man1/dravesx.1.gz")
# What a run may take at most, however loaded the machine: a hang bound.
LIMIT = 120
TOOLS = {"dpkg-deb": "dpkg", "dpkg-query": "dpkg", "dpkg-shlibdeps": "dpkg-dev", "objdump": "binutils",
         "ldd": "libc-bin", "man": "man-db", "file": "file", "lintian": "lintian"}
# What lintian may still say of the package: its informational tags only
# (a native package built outside a Debian source tree, and so on).
LINTIAN_FAULT = re.compile(r"^[EW]: ", re.M)
# The widths the pages are rendered at, from a narrow terminal's to a wide one's.
WIDTHS = ("40", "50", "58", "60", "80", "100", "120")

# Set by tests/package/CMakeLists.txt in a tree built hardened
# (cmake/DravixHardening.cmake), with the compiler that linked it: the
# installed programs are then checked with hardening-check (package
# devscripts) and readelf.
HARDENED = os.environ.get("DRAVIX_PACKAGE_HARDENED") == "1"
COMPILER = os.environ.get("DRAVIX_PACKAGE_COMPILER", "cc")
# The start files and the static part of the C library the compiler links
# into every program.
START_FILES = ("Scrt1.o", "crti.o", "crtn.o", "libc_nonshared.a")
# What hardening-check must say of each item. Stack clash protection:
# dravix has the probes (20 in the 16 functions whose frame is a page or
# more, the buffer of SDReportHelper::ReadFileToMemory among them), but g++
# writes them as a few probes in a row or a loop that probes and then
# compares, a form hardening-check's pattern does not know, so it says
# "unknown"; dravesx has no frame that large, so no probe, and the same
# answer. Control flow integrity only reads the
# program's x86 feature mark (IBT, SHSTK), which the linker gives only when
# every object it links has it: where the start files have none (Debian 12)
# the programs have none either and it says "no, not found!", as of
# Debian's own programs.
CET_MARK = "x86 feature: IBT, SHSTK"
HARDENING = {
    "Position Independent Executable": ("yes",),
    "Stack protected": ("yes",),
    "Fortify Source functions": ("yes (some protected functions found)",),
    "Read-only relocations": ("yes",),
    "Immediate binding": ("yes",),
    "Stack clash protection": ("yes", "unknown, no -fstack-clash-protection instructions found"),
}

failures = []
timings = []


def skip(reason):
    print("package: SKIPPED: %s" % reason)
    sys.exit(77)


def check(condition, message):
    if not condition:
        failures.append(message)
        print("package: FAILED: " + message)
    return condition


def run(*command, cwd=None, env=None):
    """Exit code, standard output and error of the command; env is the whole
    environment when given."""
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=LIMIT, env=env)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def brackets_closed(line):
    """Whether every [ of the line is closed on it and every ] opened on it."""
    depth = 0
    for c in line:
        depth += (c == "[") - (c == "]")
        if depth < 0:
            return False
    return depth == 0


class Step:
    def __init__(self, name):
        self.name = name

    def __enter__(self):
        self.start = time.monotonic()

    def __exit__(self, *exception):
        timings.append("%s %.2f s" % (self.name, time.monotonic() - self.start))


def fields(deb):
    """The control fields of the package (continuation lines joined)."""
    code, out, err = run("dpkg-deb", "-f", deb)
    check(code == 0, "dpkg-deb -f: " + err)
    result, key = {}, None
    for line in out.splitlines():
        if line.startswith(" ") and key:
            result[key] += "\n" + line.strip()
        elif ":" in line:
            key, value = line.split(":", 1)
            result[key] = value.strip()
    return result


def dependency_names(depends):
    """The package names a Depends field allows, alternatives included."""
    names = set()
    for clause in depends.split(","):
        for alternative in clause.split("|"):
            name = alternative.strip().split(" ")[0].split("(")[0].split(":")[0]
            if name:
                names.add(name)
    return names


def needed(program):
    code, out, err = run("objdump", "-p", program)
    check(code == 0, "objdump -p %s: %s" % (program, err))
    return [line.split()[1] for line in out.splitlines() if line.strip().startswith("NEEDED")]


def resolved(program):
    """Library name to the path the loader takes it from (ldd), or None."""
    code, out, err = run("ldd", program)
    check(code == 0, "ldd %s: %s" % (program, err))
    paths = {}
    for line in out.splitlines():
        found = re.match(r"\s*(\S+) => (\S+|not found)", line)
        if found:
            paths[found.group(1)] = None if found.group(2) == "not found" else found.group(2)
        else:
            # The loader itself: its path alone.
            found = re.match(r"\s*(/\S+) \(0x", line)
            if found:
                paths[os.path.basename(found.group(1))] = found.group(1)
    return paths


def spellings(path):
    """The path, its real path, and in the merged /usr each one's other
    spelling: dpkg knows a file by the name its package gave it."""
    real = os.path.realpath(path)
    names = [path, real]
    for name in (path, real):
        names.append(name[len("/usr"):] if name.startswith("/usr/") else "/usr" + name)
    return list(dict.fromkeys(names))


def owners(paths):
    """File path to the package that installed it, for those a package did
    (one dpkg-query for all)."""
    _, out, _ = run("dpkg-query", "-S", *paths)
    found = {}
    for line in out.splitlines():
        packages, _, path = line.partition(": ")
        if path and not packages.startswith("diversion"):
            found[path] = packages.split(",")[0].split(":")[0].strip()
    return found


def main(cpack, config, version, launcher, machines):
    missing = ["%s (package %s)" % (tool, package) for tool, package in TOOLS.items() if not shutil.which(tool)]
    if HARDENED and not shutil.which("hardening-check"):
        missing.append("hardening-check (package devscripts)")
    if HARDENED and not shutil.which("readelf"):
        missing.append("readelf (package binutils)")
    if missing:
        skip("not installed: " + ", ".join(missing))
    config, launcher, machines = (os.path.abspath(path) for path in (config, launcher, machines))
    scratch = tempfile.mkdtemp(prefix="dravix-package-")
    try:
        test(cpack, config, version, launcher, machines, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("package: " + ", ".join(timings))
    if failures:
        print("package: %d failed" % len(failures))
        return 1
    print("package: passed")
    return 0


def marks(path):
    """The x86 feature marks of each object of an ELF file (of each member
    of an archive), as readelf -n gives them: a list of strings, "" for an
    object without one."""
    code, out, err = run("readelf", "-n", path)
    if not check(code == 0, "readelf -n %s: exit %d\n%s" % (path, code, err)):
        return []
    objects = re.split(r"^File: .*$", out, flags=re.M) if out.lstrip().startswith("File:") else [out]
    found = []
    for text in objects[1:] if len(objects) > 1 else objects:
        feature = re.search(r"^\s+Properties: (x86 feature: [^\n]*)", text, re.M)
        found.append(feature.group(1).strip() if feature else "")
    return found


def hardening(root):
    """The installed (stripped) programs as Debian hardens its own: position
    independent, stack protector, fortified calls, read-only relocations
    bound at start, stack clash probes; marked for control-flow protection
    only where everything the linker put in them is."""
    linked = []
    for name in START_FILES:
        code, out, _ = run(COMPILER, "-print-file-name=" + name)
        path = out.strip()
        if check(code == 0 and os.path.isabs(path), "%s -print-file-name=%s: %s" % (COMPILER, name, out)):
            linked += marks(path)
    unmarked = [mark for mark in linked if mark != CET_MARK]
    for program in PROGRAMS:
        path = os.path.join(root, program)
        mark = (marks(path) or [""])[0]
        check(mark == "" or not unmarked,
              "%s is marked \"%s\", its start files not all: the mark is forced" % (program, mark))
        # Control flow integrity is a "no" the run ignores where the mark is rightly missing.
        code, out, err = run("hardening-check", *(["--nocfprotection"] if unmarked else []), path)
        said = dict(line.strip().split(": ", 1) for line in out.splitlines()[1:] if ": " in line)
        expected = {**HARDENING, "Control flow integrity": ("no, not found! (ignored)",) if unmarked else ("yes",)}
        check(code == 0 and said.keys() == expected.keys()
              and all(said[item] in values for item, values in expected.items()),
              "hardening-check %s: exit %d, expected %s\n%s%s" % (program, code, expected, out, err))


def test(cpack, config, version, launcher, machines, scratch):
    with Step("cpack"):
        code, out, err = run(cpack, "-G", "DEB", "--config", config, "-B", os.path.join(scratch, "out"))
    if not check(code == 0, "cpack: %s%s" % (out, err)):
        return
    debs = glob.glob(os.path.join(scratch, "out", "*.deb"))
    if not check(len(debs) == 1, "cpack wrote %s" % debs):
        return
    deb = debs[0]
    _, architecture, _ = run("dpkg", "--print-architecture")
    check(os.path.basename(deb) == "dravix_%s_%s.deb" % (version, architecture.strip()), "package file " + deb)

    with Step("fields and contents"):
        control = fields(deb)
        for key, expected in (("Package", "dravix"), ("Version", version), ("Section", "admin"),
                              ("Architecture", architecture.strip())):
            check(control.get(key) == expected, "%s: %r, not %r" % (key, control.get(key), expected))
        check(re.fullmatch(r".+ <[^@ ]+@[^@ ]+>", control.get("Maintainer", "")) is not None,
              "Maintainer: %r" % control.get("Maintainer"))
        check("\n" in control.get("Description", ""), "Description without its long text: %r"
              % control.get("Description"))
        print("package: Depends: " + control.get("Depends", ""))
        code, listing, err = run("dpkg-deb", "-c", deb)
        check(code == 0, "dpkg-deb -c: " + err)
        print(listing, end="")
        entries = [line.split() for line in listing.splitlines()]
        files = {entry[-1]: entry[0] for entry in entries if not entry[0].startswith("d")}
        check(files == FILES, "the package holds %s" % files)
        check(all(entry[1] == "root/root" for entry in entries), "files not owned by root")
        root = os.path.join(scratch, "root")
        code, _, err = run("dpkg-deb", "-x", deb, root)
        if not check(code == 0, "dpkg-deb -x: " + err):
            return

    with Step("dependencies"):
        declared = dependency_names(control.get("Depends", ""))
        libraries = {}
        for program in PROGRAMS:
            names = needed(os.path.join(root, program))
            check("libc.so.6" in names, "%s needs %s" % (program, names))
            paths = resolved(os.path.join(root, program))
            for name in names:
                if check(paths.get(name) is not None, "%s: %s not found" % (program, name)):
                    libraries.setdefault(paths[name], []).append(program)
        known = owners([spelling for path in libraries for spelling in spellings(path)])
        for path, programs in libraries.items():
            package = next((known[spelling] for spelling in spellings(path) if spelling in known), None)
            if check(package is not None, "%s (needed by %s) belongs to no package" % (path, ", ".join(programs))):
                check(package in declared, "%s needs %s of %s, which Depends does not name"
                      % (", ".join(programs), path, package))

    with Step("copyright and changelog"):
        with open(os.path.join(root, "usr/share/doc/dravix/copyright"), encoding="utf-8") as opened:
            copyright = opened.read()
        check(copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
              "copyright: not in the machine-readable format:\n" + copyright[:200])
        # The licence's paragraph carries its whole text.
        check(re.search(r"^Files: \*\nCopyright: .*the dravix developers\nLicense: Expat\n", copyright, re.M)
              and re.search(r"^License: Expat\n Permission is hereby granted.*\n .\n THE SOFTWARE IS PROVIDED",
                            copyright, re.M | re.S),
              "copyright: no Expat (MIT) licence for every file:\n" + copyright)
        with gzip.open(os.path.join(root, "usr/share/doc/dravix/changelog.gz"), "rt", encoding="utf-8") as opened:
            latest = opened.readline()
        check(latest.startswith("dravix (%s) " % version), "changelog: the latest entry is %r, not of %s"
              % (latest, version))

    with Step("lintian"):
        code, out, err = run("lintian", "--display-info", "--allow-root", deb)
        print(out, end="")
        check(code == 0 and not LINTIAN_FAULT.search(out) and err == "",
              "lintian: exit %d\n%s%s" % (code, out, err))

    if HARDENED:
        with Step("hardening"):
            hardening(root)

    dravix = os.path.join(root, PROGRAMS[0])
    dravesx = os.path.join(root, PROGRAMS[1])
    # The line each run of dravix begins with: its version and build date.
    header = r"\nVela Storage Diagnostics %s\.\d+ \d{4}-\d\d-\d\d\n" % re.escape(version)
    valid = header + r"Report File is valid\.\n"
    with Step("dravix on this machine"):
        code, out, err = run(dravix, cwd=scratch)
        check(code == 0 and re.fullmatch(header + r"\nUsage: dravix .*\n\n(No diagnosable devices found\.\n|"
                                                   r"Diagnosable devices:\n(   .+\n)+)", out, re.S),
              "dravix: exit %d\n%s%s" % (code, out, err))
        code, out, err = run(dravix, "-kvr", "-f", "here", cwd=scratch)
        check(code == 0 and re.fullmatch(header, out) and os.path.isfile(os.path.join(scratch, "here.zip")),
              "dravix -kvr -f here: exit %d\n%s%s" % (code, out, err))
        code, out, err = run(dravix, "-val", "-f", "here", "-v", cwd=scratch)
        check(code == 0 and re.fullmatch(valid, out), "dravix -val of this machine's report: exit %d\n%s%s"
              % (code, out, err))

    with Step("dravix -val of a simulated machine's report"):
        code, out, err = run(launcher, os.path.join(machines, "array8.json"), "-kvr", "-f", "array8", cwd=scratch)
        if check(code == 0, "%s -kvr: exit %d\n%s%s" % (launcher, code, out, err)):
            archive = os.path.join(scratch, "array8.zip")
            code, out, err = run(dravix, "-val", "-f", archive, "-v", cwd=scratch)
            check(code == 0 and re.fullmatch(valid, out), "dravix -val: exit %d\n%s%s" % (code, out, err))
            # One byte changed in the middle of a member's data.
            with open(archive, "r+b") as opened:
                opened.seek(os.path.getsize(archive) // 2)
                byte = opened.read(1)
                opened.seek(-1, os.SEEK_CUR)
                opened.write(bytes([byte[0] ^ 0xFF]))
            code, out, err = run(dravix, "-val", "-f", archive, cwd=scratch)
            check(code == 3, "dravix -val of a damaged archive: exit %d\n%s%s" % (code, out, err))

    with Step("dravesx"):
        # Without arguments and without the connection in the environment.
        env = {key: value for key, value in os.environ.items() if not key.startswith("VI_")}
        code, out, err = run(dravesx, cwd=scratch, env=env)
        check(code == 1 and "\nUsage:    dravesx --server=" in out, "dravesx: exit %d\n%s%s" % (code, out, err))

    with Step("man"):
        for page in PAGES:
            name = os.path.basename(page).split(".")[0]
            for width in WIDTHS:
                env = {**os.environ, "MANPAGER": "cat", "MANWIDTH": width, "LC_ALL": "C.UTF-8"}
                code, out, err = run("man", "--warnings", "-l", os.path.join(root, page), env=env)
                where = "man --warnings -l %s at width %s" % (page, width)
                if not check(code == 0 and err == "" and re.search(r"^NAME\n +%s - " % name, out, re.M),
                             "%s: exit %d\n%s" % (where, code, err or out[:400])):
                    continue
                # A word broken by hyphenation (U+2010) is never a file name or message as written.
                broken = [line for line in out.splitlines() if line.endswith("\u2010")]
                check(broken == [], "%s: hyphenated at the line's end:\n%s" % (where, "\n".join(broken)))
                # Every line within the width: an example, a path or a group that
                # cannot break runs past it.
                wide = [line for line in out.splitlines() if len(line) > int(width)]
                check(wide == [], "%s: lines past %s columns:\n%s" % (where, width, "\n".join(wide)))
                # The pages are not justified: two spaces between a quoted message's
                # closing stop and a lowercase word are a sentence's end the text goes on from.
                stops = re.findall(r"^.*[.!?][\u201d\"]  +[a-z].*$", out, re.M)
                check(stops == [], "%s: a sentence's space inside a sentence:\n%s" % (where, "\n".join(stops)))
                # Each form begins at the section's indent with the program's name; a
                # form's further lines are indented beyond it.
                synopsis = re.search(r"^SYNOPSIS\n(.*?)\n(?=\S)", out, re.M | re.S)
                lines = [line for line in synopsis.group(1).splitlines() if line.strip()] if synopsis else []
                indent = min((len(line) - len(line.lstrip()) for line in lines), default=0)
                starts = [line for line in lines if len(line) - len(line.lstrip()) == indent]
                check(lines != [] and all(line.strip().startswith(name + " ") or line.strip() == name
                                          for line in starts),
                      "%s: a synopsis line at the forms' indent that is not a form:\n%s"
                      % (where, "\n".join(lines)))
                # An optional group is read whole: each line closes every bracket it
                # opens and closes none it did not open.
                split = [line for line in lines if not brackets_closed(line)]
                check(split == [], "%s: a synopsis group split across lines:\n%s" % (where, "\n".join(split)))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
