#!/usr/bin/env python3
"""A whole report under injected faults, one command at a time.

A clean run of an e2e machine lists every distinct controller command its
controllers receive (the launcher's DRAVIX_MACHINE_KEYS). Then, for each of
those commands and each way a command can fail, one run of `dravix -kvr`
on the machine with that command failing so every time it is sent:

  busy           SCSI status BUSY
  notReady       CHECK CONDITION, NOT READY, becoming ready (02h/04h/01h)
  unitAttention  CHECK CONDITION, UNIT ATTENTION (06h/29h/00h)
  short          a 12-byte answer
  garbage        an answer of pseudo-random bytes
  nodeGone       the controller's node vanishes when the command reaches it

Every run must end by itself, without a crash or a sanitizer report, with
exit code 0 and nothing but the version header on the console (a report
that could be made: README), and an archive that `dravix -val`, unzip and
xmllint accept; it may pause for retries no longer than the clean run plus
one retry window (61 pauses of 2 s: one device affected); and a command
that failed (every kind but the answers the controller merely shaped:
short, garbage) must leave its trace in the archive: a member that differs
from the clean run's (the capture time masked), such as a failure record, a
message, a value missing or a member naming a log that could not be read.

  fault_injection.py LAUNCHER MACHINES [--machine NAME] [--sample N] [--jobs J]

--sample N takes N commands spread evenly over the list (the first one
always), each with every kind; without it, every command. ctest runs a
sample (e2e.FaultInjection); scripts/fault-injection.sh runs them all. The
exit code is 0 when every run holds; each run that does not is printed
with its reasons.
"""

import argparse
import concurrent.futures
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

import golden

KINDS = ["busy", "notReady", "unitAttention", "short", "garbage", "nodeGone"]
# The kinds after which the report must show that something failed.
RECORDED = {"busy", "notReady", "unitAttention", "nodeGone"}
HEADER = b"\nVela Storage Diagnostics 6.15.11.0 2022-11-01\n"
WINDOW_PAUSES = 61
RUN_LIMIT = 600
KEY_LINE = re.compile(r"^controller (\d+) key ([0-9A-F]{2}) ([0-9A-F]{8}) ([0-9A-F]{4})$", re.M)
PAUSE_LINE = re.compile(r"^slept (\d+) x 2000 ms$", re.M)
SANITIZER = re.compile(r"ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:")


def run(launcher, machine, arguments, work, env=None):
    return subprocess.run([launcher, machine, *arguments], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=RUN_LIMIT, env={**os.environ, **(env or {})})


def pauses(stderr):
    found = PAUSE_LINE.search(stderr)
    return int(found.group(1)) if found else 0


def archive_members(work):
    """Every member of the run's archive, masked as the golden copies are."""
    with zipfile.ZipFile(os.path.join(work, "report.zip")) as archive:
        return {name: golden.mask(archive.read(name)) for name in archive.namelist()}


def clean_run(launcher, machine):
    """The distinct commands of a clean run, its retry pauses and its archive."""
    with tempfile.TemporaryDirectory(prefix="dravix-faults-") as work:
        done = run(launcher, machine, ["-kvr", "-f", "report"], work,
                   {"DRAVIX_MACHINE_KEYS": "1", "DRAVIX_MACHINE_SLEEPS": "1"})
        stderr = done.stderr.decode("latin-1")
        if done.returncode != 0:
            raise RuntimeError("the clean run failed (exit %d)\n%s" % (done.returncode, stderr))
        keys = [(int(c), int(o, 16), int(p, 16), int(i, 16)) for c, o, p, i in KEY_LINE.findall(stderr)]
        return keys, pauses(stderr), archive_members(work)


def with_fault(description, key, kind):
    controller, opcode, parameter, index = key
    changed = copy.deepcopy(description)
    faults = changed["controllers"][controller].setdefault("faults", [])
    faults.append({"opcode": opcode, "parameter": parameter, "index": index, "kind": kind})
    return changed


def check(launcher, machines, description, key, kind, clean_pauses, clean_archive):
    """The reasons a run does not hold (empty: it holds)."""
    problems = []
    work = tempfile.mkdtemp(prefix="dravix-faults-")
    try:
        machine = os.path.join(work, "machine.json")
        with open(machine, "w", encoding="utf-8") as out:
            json.dump(with_fault(description, key, kind), out)
        try:
            done = run(launcher, machine, ["-kvr", "-f", "report"], work, {"DRAVIX_MACHINE_SLEEPS": "1"})
        except subprocess.TimeoutExpired:
            return ["did not end within %d s" % RUN_LIMIT]
        stderr = done.stderr.decode("latin-1")
        if done.returncode != 0:
            problems.append("exit %d" % done.returncode)
        if SANITIZER.search(stderr):
            problems.append("sanitizer: " + SANITIZER.search(stderr).group(0))
        if done.stdout != HEADER:
            problems.append("console: %r" % done.stdout[-300:])
        if pauses(stderr) > clean_pauses + WINDOW_PAUSES:
            problems.append("%d retry pauses (clean run %d)" % (pauses(stderr), clean_pauses))
        archive = os.path.join(work, "report.zip")
        if not os.path.exists(archive):
            return problems + ["no archive"]
        validation = run(launcher, os.path.join(machines, "empty.json"), ["-val", "-f", archive], work)
        if validation.returncode != 0:
            problems.append("dravix -val: %d" % validation.returncode)
        tested = subprocess.run(["unzip", "-t", archive], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if tested.returncode != 0:
            problems.append("unzip -t: %d" % tested.returncode)
        with zipfile.ZipFile(archive) as opened:
            opened.extract("KVRReport.xml", work)
        linted = subprocess.run(["xmllint", "--noout", os.path.join(work, "KVRReport.xml")], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        if linted.returncode != 0:
            problems.append("xmllint: " + linted.stdout.decode("latin-1")[:300])
        if kind in RECORDED and archive_members(work) == clean_archive:
            problems.append("the failure left no trace in the archive")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return problems


def sample(keys, count):
    if count is None or count >= len(keys):
        return keys
    step = len(keys) / count
    return [keys[int(i * step)] for i in range(count)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("launcher")
    parser.add_argument("machines")
    parser.add_argument("--machine", default="array8")
    parser.add_argument("--sample", type=int)
    parser.add_argument("--jobs", type=int, default=max(1, min(6, len(os.sched_getaffinity(0)))))
    options = parser.parse_args(argv)
    launcher = os.path.abspath(options.launcher)
    machines = os.path.abspath(options.machines)
    machine = os.path.join(machines, options.machine + ".json")
    with open(machine, encoding="utf-8") as source:
        description = json.load(source)

    keys, clean_pauses, clean_archive = clean_run(launcher, machine)
    chosen = sample(keys, options.sample)
    cases = [(key, kind) for key in chosen for kind in KINDS]
    print("%s: %d distinct controller commands, %d taken, %d runs (clean run: %d retry pauses)" %
          (options.machine, len(keys), len(chosen), len(cases), clean_pauses), flush=True)
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = pool.map(lambda case: check(launcher, machines, description, case[0], case[1], clean_pauses,
                                              clean_archive), cases)
        failed = 0
        for (key, kind), problems in zip(cases, results):
            if problems:
                failed += 1
                print("controller %d key %02X %08X %04X %s: %s" % (*key, kind, "; ".join(problems)), flush=True)
    print("%d of %d runs hold" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
