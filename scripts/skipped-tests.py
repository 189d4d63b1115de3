#!/usr/bin/env python3
"""Every skipped test of a ctest run, with its reason, from its JUnit file:

    skipped-tests.py RESULTS.xml

prints one line a skipped test ("run-tests: skipped NAME: REASON"), then
their number. The reason is the message a GoogleTest skip gave, else the
test's own line that says SKIPPED (the programs that exit 77), else its last
line of output. Exits 1 when the file cannot be read."""

import re
import sys
import xml.etree.ElementTree as ElementTree

# GoogleTest's "file:line: Skipped" then the message, up to its summary.
GTEST_SKIP = re.compile(r"^[^\n]*: Skipped\n(.*?)\n\[  SKIPPED \]", re.S | re.M)


def reason(output, fallback):
    found = GTEST_SKIP.search(output)
    if found and found.group(1).strip():
        return " / ".join(line.strip() for line in found.group(1).splitlines() if line.strip())
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    said = [line for line in lines if "SKIPPED" in line and not line.startswith("[  SKIPPED ]")]
    if said:
        return " / ".join(dict.fromkeys(said))
    return lines[-1] if lines else fallback or "(no reason given)"


def skipped(results):
    for case in ElementTree.parse(results).iter("testcase"):
        mark = case.find("skipped")
        if mark is None and case.get("status") not in ("notrun", "disabled"):
            continue
        output = case.findtext("system-out") or ""
        yield case.get("name"), reason(output, mark.get("message", "") if mark is not None else case.get("status"))


def main(results):
    try:
        found = list(skipped(results))
    except (OSError, ElementTree.ParseError) as error:
        print("run-tests: the skipped tests cannot be listed: %s" % error)
        return 1
    for name, why in found:
        print("run-tests: skipped %s: %s" % (name, why))
    print("run-tests: %d tests skipped" % len(found))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
