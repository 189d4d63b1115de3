#!/usr/bin/env python3
"""Times a full report in the real-kernel guest against the reference tools.

Boots the guest once (tests/realkernel/bed.py) with a release build of
dravix and strace, and in that boot times `dravix -kvr -f` and the loop of
reference tools a support engineer would run over the same devices (lsscsi,
lspci, sg_inq, sg_vpd 80h and 83h, smartctl -x, nvme id-ctrl, smart-log and
id-ns), RUNS times each, interleaved; then runs dravix once more under
`strace -f -c`. Prints each time, the medians and their ratio, and the
system calls, against the goals (ratio <= 0.25, at most 5,000 calls).
With --baseline, a second build (another branch's, say) is timed beside
dravix in each run and its median and ratio printed too.

    tests/realkernel/time_report.py --dravix build-bench/src/cli/dravix [--runs 3] [--work DIR]
                                    [--baseline OTHER/src/cli/dravix]

Not part of CI: the guest is emulated in software and takes minutes. Exit
status 0 when both goals are met, 1 when one is missed or the guest failed,
77 when the guest cannot run here.
"""

import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder clean
import bed  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RATIO_GOAL = 0.25
CALLS_GOAL = 5000


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--dravix", required=True, help="a release build of dravix")
    ap.add_argument("--baseline", help="another build of dravix, timed beside it")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--work", help="folder for the initramfs and the logs (default: a temporary one)")
    ap.add_argument("--time-limit", type=int, default=1200)
    a = ap.parse_args()
    strace = shutil.which("strace")
    if strace is None:
        print("time_report: strace is not installed on this host (apt-get install strace)")
        return 1
    work = a.work or tempfile.mkdtemp(prefix="dravix-guest-timing-")
    # dravix and strace come in as programs (with their libraries); each is
    # run once by the guest's program list before the timing script, to no
    # effect: a validation of a file that does not exist, a version line.
    programs = [f"dravix={os.path.abspath(a.dravix)}:-val -f /bed/none.zip",
                f"strace={strace}:-V",
                *([f"baseline={os.path.abspath(a.baseline)}:-val -f /bed/none.zip"] if a.baseline else []),
                f"time_report={os.path.join(HERE, 'guest', 'time_report.sh')}:{a.runs}"]
    try:
        found = bed.run(work, programs, a.time_limit)
    except bed.Skip as e:
        print(f"time_report: SKIPPED: {e}")
        return bed.SKIP
    except bed.BootFailed as e:
        print(f"time_report: {e}")
        return 1
    output, rc = found.get("program time_report", ("", 1))
    print(output, end="")
    times = {"dravix": [], "reference": [], "baseline": []}
    for kind, seconds in re.findall(r"^run \d+ (dravix|reference|baseline) (\S+)", output, re.M):
        times[kind].append(float(seconds))
    calls = re.search(r"^\s*100\.00\s+\S+\s+\S+\s+(\d+)\s+(?:\d+\s+)?total$", output, re.M)
    if rc != 0 or not times["dravix"] or len(times["dravix"]) != len(times["reference"]) or not calls:
        print(f"time_report: the guest's timing gave no figures (rc={rc}); results in {work}")
        return 1
    dravix = statistics.median(times["dravix"])
    reference = statistics.median(times["reference"])
    ratio = dravix / reference if reference > 0 else float("inf")
    total = int(calls.group(1))
    ratio_met = ratio <= RATIO_GOAL
    calls_met = total <= CALLS_GOAL
    print(f"dravix -kvr -f: {', '.join(f'{t:.2f}' for t in times['dravix'])} s, median {dravix:.2f} s")
    print(f"reference tools: {', '.join(f'{t:.2f}' for t in times['reference'])} s, median {reference:.2f} s")
    if times["baseline"]:
        baseline = statistics.median(times["baseline"])
        print(f"baseline -kvr -f: {', '.join(f'{t:.2f}' for t in times['baseline'])} s, median {baseline:.2f} s, "
              f"ratio {baseline / reference if reference > 0 else float('inf'):.3f}")
    print(f"ratio of medians {ratio:.3f} (goal <= {RATIO_GOAL}: {'met' if ratio_met else 'MISSED'})")
    print(f"system calls of dravix -kvr -f under strace -f: {total} "
          f"(goal <= {CALLS_GOAL}: {'met' if calls_met else 'MISSED'})")
    if not a.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ratio_met and calls_met else 1


if __name__ == "__main__":
    sys.exit(main())
