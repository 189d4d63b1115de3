#!/usr/bin/env python3
"""The e2e machines' outputs against their golden copies.

For each machine under MACHINES, runs dravix (through the launcher) with
every output command and keeps what it wrote: the console text and exit
code of each command and every member of each archive. The only texts
that change from run to run (the report's generation time, the operation
dump's capture time and the build's source revision, and the checksum of
that member) are masked.
The golden copy of a machine is tests/e2e/golden/MACHINE.zip (every
output, so a change shows as a diff), or, where that would pass 1 MB,
MACHINE.sha256 (a digest per output).

  golden.py LAUNCHER MACHINES GOLDEN [--update] [--skip M,M] [MACHINE...]

ctest runs it as e2e.Golden over every machine but the benchmark's large
ones (their sanitized runs take minutes; e2e.LargeMachine compares the
light form's report archive); run it on a release build for all of them.

Without machine names it takes every machine. --update writes the golden
copies instead of comparing. The exit code is 0 when every output matches,
each report's array controllers count each of their drives
(report_checks.uncounted_drives on its operation dump) and dravix -val
calls each report archive (-kvr, -ssd) valid.
"""

import concurrent.futures
import hashlib
import io
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import report_checks

# The commands whose outputs are kept, each under its tag.
COMMANDS = [
    ("listing", []),
    ("kvr", ["-kvr", "-f", "report"]),
    ("kvr-txt", ["-kvr", "-txt"]),
    ("ssd", ["-ssd", "-f", "ssd"]),
    ("ssd-txt", ["-ssd", "-txt"]),
    ("ctrlinfo", ["-ctrlinfo"]),
    ("eventlog", ["-eventlog"]),
    ("logs", ["-logs", "-f", "logs"]),
]
# A run that does not end in this is a hang.
RUN_LIMIT = 900
# Above this a golden copy keeps digests only.
ZIP_LIMIT = 1 << 20
# A fixed time stamp for the golden archives' members.
ZIP_DATE = (2026, 1, 1, 0, 0, 0)

# The report's generation time: the simulated clock moves on with the front
# end's progress polls, so it depends on how the threads ran.
DAYS = rb"(?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)"
MONTHS = rb"(?:January|February|March|April|May|June|July|August|September|October|November|December)"
MASKS = [
    (re.compile(DAYS + rb" " + MONTHS + rb" [0-9]{2}, [0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2}[AP]M"), b"<time>"),
    (re.compile(rb"^Date captured: .*$", re.M), b"Date captured: <time>"),
    (re.compile(rb"^(MIRTAPI Version: [0-9.]+-)[0-9a-f]+", re.M), rb"\1<revision>"),
    (re.compile(rb"^(mirtapiDump\.txt:[0-9A-F]{8}:)[0-9A-F]{8};", re.M), rb"\1<crc>;"),
]


def mask(data):
    for pattern, replacement in MASKS:
        data = pattern.sub(replacement, data)
    return data


# The commands whose archive carries a checksum file: dravix -val must call
# it valid.
VALIDATED = {"kvr", "ssd"}


def capture(launcher, machine):
    """Every output of one machine (name -> bytes), and what went wrong with
    them: each report archive that dravix -val does not call valid."""
    outputs = {}
    problems = []
    for tag, arguments in COMMANDS:
        with tempfile.TemporaryDirectory(prefix="dravix-golden-") as work:
            done = subprocess.run([launcher, machine, *arguments], cwd=work, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=RUN_LIMIT)
            if done.returncode >= 125:
                raise RuntimeError("%s %s: exit %d\n%s" % (machine, " ".join(arguments), done.returncode,
                                                           done.stderr.decode("latin-1")))
            outputs["%s/console" % tag] = mask(done.stdout) + b"\nexit %d\n" % done.returncode
            for name in sorted(os.listdir(work)):
                path = os.path.join(work, name)
                if name.endswith(".zip"):
                    with zipfile.ZipFile(path) as archive:
                        for member in archive.namelist():
                            outputs["%s/%s/%s" % (tag, name, member)] = mask(archive.read(member))
                    if tag in VALIDATED:
                        validation = subprocess.run(
                            [launcher, os.path.join(os.path.dirname(machine), "empty.json"), "-val", "-f", path, "-v"],
                            cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_LIMIT)
                        if validation.returncode != 0:
                            problems.append("%s/%s: dravix -val exit %d: %s" % (
                                tag, name, validation.returncode, validation.stdout.decode("latin-1").strip()))
                elif os.path.isfile(path):
                    with open(path, "rb") as written:
                        outputs["%s/%s" % (tag, name)] = mask(written.read())
    return outputs, problems


def count_problems(outputs):
    """The report's drives that its controllers' drive counts do not hold."""
    dump = outputs.get("kvr/report.zip/mirtapiDump.txt", b"").decode("latin-1").replace("\r\n", "\n")
    return ["drive counts: %s" % problem for problem in report_checks.uncounted_drives(dump)]


def digest(data):
    return hashlib.sha256(data).hexdigest()


def write(golden, name, outputs):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for key in sorted(outputs):
            info = zipfile.ZipInfo(key, ZIP_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, outputs[key])
    for stale in (name + ".zip", name + ".sha256"):
        if os.path.exists(os.path.join(golden, stale)):
            os.remove(os.path.join(golden, stale))
    if buffer.tell() <= ZIP_LIMIT:
        with open(os.path.join(golden, name + ".zip"), "wb") as out:
            out.write(buffer.getvalue())
    else:
        with open(os.path.join(golden, name + ".sha256"), "w", encoding="ascii") as out:
            for key in sorted(outputs):
                out.write("%s %d %s\n" % (digest(outputs[key]), len(outputs[key]), key))


def load(golden, name):
    """The golden copy: name -> bytes, or name -> (size, digest)."""
    path = os.path.join(golden, name + ".zip")
    if os.path.exists(path):
        with zipfile.ZipFile(path) as archive:
            return {key: archive.read(key) for key in archive.namelist()}
    path = os.path.join(golden, name + ".sha256")
    if os.path.exists(path):
        kept = {}
        with open(path, encoding="ascii") as lines:
            for line in lines:
                sha, size, key = line.rstrip("\n").split(" ", 2)
                kept[key] = (int(size), sha)
        return kept
    return None


def first_difference(old, new):
    old_lines, new_lines = old.split(b"\n"), new.split(b"\n")
    for number, (was, now) in enumerate(zip(old_lines, new_lines), 1):
        if was != now:
            return "line %d: %r became %r" % (number, was[:200], now[:200])
    return "%d lines became %d" % (len(old_lines), len(new_lines))


def compare(kept, outputs):
    """The differences, one line each."""
    problems = []
    for key in sorted(set(kept) | set(outputs)):
        if key not in outputs:
            problems.append("%s: no longer written" % key)
        elif key not in kept:
            problems.append("%s: new" % key)
        elif isinstance(kept[key], tuple):
            if kept[key] != (len(outputs[key]), digest(outputs[key])):
                problems.append("%s: differs (%d bytes, was %d)" % (key, len(outputs[key]), kept[key][0]))
        elif kept[key] != outputs[key]:
            problems.append("%s: %s" % (key, first_difference(kept[key], outputs[key])))
    return problems


def archive_problems(golden, name, tag, path, kept_as):
    """The differences between one archive written by a test and the golden
    copy of the same command's archive (kept under the name kept_as)."""
    kept = load(golden, name)
    if kept is None:
        return ["%s: no golden copy" % name]
    prefix = "%s/%s/" % (tag, kept_as)
    with zipfile.ZipFile(path) as archive:
        outputs = {prefix + member: mask(archive.read(member)) for member in archive.namelist()}
    return compare({key: value for key, value in kept.items() if key.startswith(prefix)}, outputs)


def main(argv):
    update = "--update" in argv
    argv = [argument for argument in argv if argument != "--update"]
    skip = set()
    if "--skip" in argv:
        at = argv.index("--skip")
        skip = set(argv[at + 1].split(","))
        del argv[at:at + 2]
    launcher, machines, golden = [os.path.abspath(path) for path in argv[:3]]
    names = argv[3:] or sorted(name[:-5] for name in os.listdir(machines) if name.endswith(".json"))
    names = [name for name in names if name not in skip]
    # Machines side by side; each one's commands in turn.
    workers = max(1, min(4, len(os.sched_getaffinity(0))))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        captured = pool.map(lambda name: capture(launcher, os.path.join(machines, name + ".json")), names)
    failed = False
    for name, (outputs, invalid) in zip(names, captured):
        counted = count_problems(outputs) + invalid
        for problem in counted:
            print("%s: %s" % (name, problem))
        failed = failed or bool(counted)
        if update:
            write(golden, name, outputs)
            print("%s: %d outputs written" % (name, len(outputs)))
            continue
        kept = load(golden, name)
        if kept is None:
            print("%s: no golden copy (golden.py --update writes it)" % name)
            failed = True
            continue
        problems = compare(kept, outputs)
        print("%s: %s" % (name, "%d outputs match" % len(outputs) if not problems else "DIFFERS"))
        for problem in problems:
            print("  " + problem)
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
