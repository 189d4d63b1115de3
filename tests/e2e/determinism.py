#!/usr/bin/env python3
"""A report of a machine with a fault is the same bytes run after run.

  determinism.py LAUNCHER MACHINES

Each case of CASES, a machine of MACHINES changed or made to fail as the
case says, is reported twice (`-kvr -f report`) with address randomisation
on in both runs, so that a value the report takes from memory nothing set
(the low half of an address, say) differs between them. The two archives
must hold the same members, each the same bytes but for what golden.py
masks (the capture time, the source revision, the checksum of that
member), and the runs the same exit code. A case whose report lacks the
text showing that its fault was met fails: no case passes without its
fault.

Exits 0 when every case's runs agree, 1 otherwise, 77 (skipped, with the
reason) where the kernel places nothing at random.
"""

import concurrent.futures
import copy
import ctypes
import json
import os
import subprocess
import sys
import tempfile
import zipfile

import golden

# A run that does not end in this is a hang.
RUN_LIMIT = 600
# personality(2): the flag that turns address randomisation off for the
# programs a process starts (setarch -R sets it), and the query.
ADDR_NO_RANDOMIZE = 0x0040000
QUERY_PERSONALITY = 0xFFFFFFFF


def extra_sep(machine):
    box = machine["controllers"][0]["boxes"][1]
    box["sepNumbers"] = box["sepNumbers"] + [21]
    box["sepTypes"] = box["sepTypes"] + [4]


# Each case: what it is, the machine, a change to its description (or
# None), the fault the launcher injects (DRAVIX_MACHINE_FAULT, or None), and
# a text its report shows only where the fault was met.
CASES = [
    ("array8, its whole unit list (the 320-byte REPORT PHYSICAL LUNS read) garbled", "array8", None,
     "garbage ciss /dev/sg0 0000000000000000 C30200000000000001400000",
     "Report Physical Luns (SEP, device number 16)"),
    ("array8, box 2 listing SEP 21, which the unit list does not name", "array8", extra_sep, None,
     "Report Physical Luns (SEP, device number 21)"),
    ("faults, each way a command fails beside a controller whose node is gone", "faults", None, None,
     "Logical Drive Configuration (Logical Drive 2)"),
]


def randomised():
    """Address randomisation on for the programs this process starts; the reason when it cannot be."""
    try:
        with open("/proc/sys/kernel/randomize_va_space", encoding="ascii") as setting:
            if setting.read().strip() == "0":
                return "the kernel randomises no address (kernel.randomize_va_space = 0)"
    except OSError:
        pass
    libc = ctypes.CDLL(None, use_errno=True)
    libc.personality.restype = ctypes.c_int
    libc.personality.argtypes = [ctypes.c_ulong]
    current = libc.personality(QUERY_PERSONALITY)
    if current != -1 and current & ADDR_NO_RANDOMIZE:
        libc.personality(current & ~ADDR_NO_RANDOMIZE)
    if libc.personality(QUERY_PERSONALITY) & ADDR_NO_RANDOMIZE:
        return "address randomisation could not be turned back on (personality)"
    return None


def report(launcher, machine, fault):
    """(exit code, {member: masked bytes}) of one -kvr run."""
    env = dict(os.environ)
    env.pop("DRAVIX_MACHINE_FAULT", None)
    if fault is not None:
        env["DRAVIX_MACHINE_FAULT"] = fault
    with tempfile.TemporaryDirectory(prefix="dravix-determinism-") as work:
        done = subprocess.run([launcher, machine, "-kvr", "-f", "report"], cwd=work, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_LIMIT)
        members = {}
        path = os.path.join(work, "report.zip")
        if os.path.exists(path):
            with zipfile.ZipFile(path) as archive:
                for name in archive.namelist():
                    members[name] = golden.mask(archive.read(name))
        return done.returncode, members


def first_difference(one, other):
    """The first line where two texts differ, as 'line N: A | B'."""
    lines, others = one.splitlines(), other.splitlines()
    for number, (a, b) in enumerate(zip(lines, others), 1):
        if a != b:
            return "line %d: %r | %r" % (number, a[:200], b[:200])
    return "line %d: one ends first" % (min(len(lines), len(others)) + 1)


def check(launcher, machines, scratch, case):
    """What is wrong with one case: a list of texts, empty when its runs agree."""
    what, name, change, fault, shows = case
    machine = os.path.join(machines, name + ".json")
    if change is not None:
        with open(machine, encoding="utf-8") as text:
            description = copy.deepcopy(json.load(text))
        change(description)
        machine = os.path.join(scratch, "%s-%s.json" % (name, change.__name__))
        with open(machine, "w", encoding="utf-8") as text:
            json.dump(description, text)
    (code, members), (again, members_again) = [report(launcher, machine, fault) for _ in range(2)]
    problems = []
    if not members:
        problems.append("no report archive (exit %d)" % code)
    elif shows.encode() not in members.get("KVRReport.xml", b""):
        problems.append("the report does not show its fault: no %r in KVRReport.xml" % shows)
    if code != again:
        problems.append("exit codes %d and %d" % (code, again))
    if sorted(members) != sorted(members_again):
        problems.append("members %s and %s" % (sorted(members), sorted(members_again)))
    for member in sorted(set(members) & set(members_again)):
        if members[member] != members_again[member]:
            problems.append("%s differs, %s" % (member, first_difference(members[member].decode("latin-1"),
                                                                         members_again[member].decode("latin-1"))))
    return what, problems


def main(launcher, machines):
    reason = randomised()
    if reason is not None:
        print("determinism: SKIPPED: %s" % reason)
        return 77
    failed = 0
    with tempfile.TemporaryDirectory(prefix="dravix-determinism-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for what, problems in pool.map(lambda case: check(launcher, machines, scratch, case), CASES):
                print("%s: %s" % ("FAILED" if problems else "same", what))
                for problem in problems:
                    print("    " + problem)
                failed += bool(problems)
    print("determinism: %d cases, %d differ between two runs" % (len(CASES), failed))
    return 1 if failed or not CASES else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
