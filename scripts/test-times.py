#!/usr/bin/env python3
"""The tests' time by label, from a ctest run's JUnit file:

    test-times.py BUILD RESULTS.xml

prints, per label, the number of tests, their summed and longest wall time
(tests run side by side, so the sums add up to more than the run took), and
the five longest tests."""

import collections
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def labels(build):
    # `ctest --show-only` rewrites the run's LastTest.log (the tests' whole
    # output, the skipped tests' reasons among it): kept and put back.
    log = os.path.join(build, "Testing", "Temporary", "LastTest.log")
    kept = None
    if os.path.exists(log):
        with open(log, "rb") as file:
            kept = file.read()
    try:
        listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True,
                                 check=True).stdout
    finally:
        if kept is not None:
            with open(log, "wb") as file:
                file.write(kept)
    found = {}
    for test in json.loads(listing).get("tests", []):
        names = [p["value"] for p in test.get("properties", []) if p.get("name") == "LABELS"]
        found[test["name"]] = names[0] if names else ["(none)"]
    return found


def main(build, results):
    of = labels(build)
    times = {case.get("name"): float(case.get("time", 0)) for case in ElementTree.parse(results).iter("testcase")}
    by_label = collections.defaultdict(list)
    for name, seconds in times.items():
        for label in of.get(name, ["(none)"]):
            by_label[label].append(seconds)
    for label in sorted(by_label, key=lambda l: -sum(by_label[l])):
        spent = by_label[label]
        print("run-tests: label %-12s %5d tests %7.0f s summed, longest %5.0f s"
              % (label, len(spent), sum(spent), max(spent)))
    for name, seconds in sorted(times.items(), key=lambda item: -item[1])[:5]:
        print("run-tests: longest %-40s %5.0f s" % (name, seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
