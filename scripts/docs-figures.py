#!/usr/bin/env python3
"""Regenerates the figures of the documentation pages from the programs that
print them, and checks the pages.

    docs-figures.py [--benchmark-log FILE | --benchmark PROGRAM] [--val-log FILE] [--ci-log FILE]
    docs-figures.py --check

A page's generated block lies between `<!-- figures:NAME -->` and
`<!-- /figures:NAME -->`; only the blocks whose source is given are
rewritten, the rest of the page is left as it is:

  benchmark, seam (docs/performance.md): from the output of
      tests/e2e/dravix-benchmark, saved (--benchmark-log FILE) or run now
      (--benchmark PROGRAM: it is given tests/e2e/machines; run the script
      under `taskset` to pin it);
  val (docs/performance.md): from the same output's -val lines, or from a
      saved output of `dravix-benchmark MACHINES --val-only` (--val-log
      FILE), which measures -val alone;
  ci, ci-labels (docs/testing.md): from the log of scripts/run-tests.sh or
      of scripts/measure-ci.sh (--ci-log FILE).

--check rewrites nothing: it fails when a page's markers are not well
formed (each block opened once, closed after it, not nested, of a known
name) or when a page names a path of the source tree (in backquotes or as a
link) that does not exist. Exit status 0 when all is well, 1 otherwise.
"""

import argparse
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGES = ["README.md", "docs/testing.md", "docs/performance.md", "docs/layout.md", "docs/output.md"]
BLOCKS = {"benchmark": "docs/performance.md", "seam": "docs/performance.md", "val": "docs/performance.md",
          "ci": "docs/testing.md", "ci-labels": "docs/testing.md"}
MARKER = re.compile(r"<!-- (/?)figures:([A-Za-z0-9-]+) -->")
# The folders and files of the source tree a page may name.
TREE_PREFIXES = ("src/", "tests/", "scripts/", "cmake/", "man/", "docs/", "tools/", ".ci/")
TREE_FILES = ("README.md", "CMakeLists.txt")


class FiguresError(Exception):
    pass


# --- the benchmark -----------------------------------------------------------

RUN = re.compile(r"^(\S.*) \(exit code (-?\d+)\)$")
COMMANDS = re.compile(r"^  commands (\d+), distinct (\d+), ratio ([\d.]+) \(goal 1\.00: (\w+)\)$")
CPU = re.compile(r"^  CPU outside the simulated devices ([\d.]+) s \(goal <= ([\d.]+) s: (\w+)\); inside them ([\d.]+) s$")
ROUNDS = re.compile(r"^    the median of (\d+) rounds:")
MEMORY = re.compile(r"^  product peak heap ([\d.]+) MB \(goal <= ([\d.]+) MB: (\w+)\), "
                    r"peak RSS ([\d.]+) MB \(goal <= ([\d.]+) MB: (\w+)\)$")
WALL = re.compile(r"^  wall time ([\d.]+) s$")
REPEATS = re.compile(r"^  dump commands sent more than once in a pass: (\d+) \(goal 0: (\w+)\)$")
SEAM_HEAD = re.compile(r"^  calls into the system seam, per device found \((\d+) devices\):$")
SEAM = re.compile(r"^    (\S.*?)\s+(\d+), +[\d.]+ a device, (?:(\d+) distinct \(goal: each once: (\w+)\)|on (\d+) nodes)")
NON_LINKS = re.compile(r"^    readlink on entries that are no links: (\d+) \(goal 0: (\w+)\)$")
GROWTH_JUDGED = re.compile(r"^growth judged by (.*)$")
GROWTH = re.compile(r"^growth of (.+?) from (\d+) to (\d+) (\w+): ([\d.]+) \(goal <= ([\d.]+): (\w+)\), (.*)$")
GROWTH_CPU = re.compile(r"^  CPU outside the devices, the medians: ([\d.]+) s to ([\d.]+) s \(([\d.]+)\); "
                        r"the rounds' own ratios ([\d.]+) to ([\d.]+)$")
HEAP_CHECK = re.compile(r"^heap count: .*\((goal: .*)\)$")
VAL = re.compile(r"^-val of (.+?): exit code (-?\d+), CPU ([\d.]+) s \(goal <= ([\d.]+) s: (\w+)\), wall ([\d.]+) s, "
                 r"(\d+) reads of ([\d.]+) MB \(the file ([\d.]+) MB\), peak RSS ([\d.]+) MB$")


def parse_benchmark(text):
    runs, growth, heap_check, judged = [], [], None, None
    current = None
    for line in text.splitlines():
        match = GROWTH.match(line)
        if match:
            current = None
            growth.append(dict(zip(("shape", "small", "large", "unit", "ratio", "goal", "verdict", "by"),
                                   match.groups())))
            continue
        match = GROWTH_CPU.match(line)
        if match and growth:
            growth[-1].update(zip(("cpu_small", "cpu_large", "cpu_ratio", "lowest", "highest"), match.groups()))
            continue
        match = GROWTH_JUDGED.match(line)
        if match:
            current = None
            judged = match.group(1)
            continue
        match = RUN.match(line)
        if match:
            current = {"label": match.group(1), "code": int(match.group(2)), "seam": []}
            runs.append(current)
            continue
        match = HEAP_CHECK.match(line)
        if match:
            heap_check = match.group(1)
            continue
        if current is None:
            continue
        for pattern, keys in ((COMMANDS, ("commands", "distinct", "ratio", "ratio_verdict")),
                              (CPU, ("cpu", "cpu_goal", "cpu_verdict", "inside")),
                              (ROUNDS, ("rounds",)),
                              (MEMORY, ("heap", "heap_goal", "heap_verdict", "rss", "rss_goal", "rss_verdict")),
                              (WALL, ("wall",)),
                              (REPEATS, ("repeats", "repeats_verdict")),
                              (SEAM_HEAD, ("devices",)),
                              (NON_LINKS, ("non_links", "non_links_verdict"))):
            match = pattern.match(line)
            if match:
                current.update(zip(keys, match.groups()))
                break
        else:
            match = SEAM.match(line)
            if match and "devices" in current:
                kind, calls, distinct, verdict, nodes = match.groups()
                current["seam"].append((kind, calls, distinct if distinct is not None else nodes, verdict))
    if not runs:
        raise FiguresError("the benchmark's output holds no run")
    needed = ("commands", "cpu", "heap", "wall", "repeats", "devices")
    for run in runs:
        missing = [key for key in needed if key not in run]
        if missing or not run["seam"]:
            raise FiguresError("the benchmark's run %r lacks %s" % (run["label"], ", ".join(missing) or "its seam calls"))
    if not growth or judged is None:
        raise FiguresError("the benchmark's output holds no growth figures")
    return {"runs": runs, "growth": growth, "heap_check": heap_check, "judged": judged}


def parse_validations(text):
    """The -val lines of the benchmark's output (none: an empty list)."""
    return [dict(zip(("archive", "code", "cpu", "goal", "verdict", "wall", "reads", "read", "size", "rss"),
                     match.groups()))
            for match in map(VAL.match, text.splitlines()) if match]


def val_block(validations):
    lines = ["| archive | exit | CPU (goal) | wall | reads of the file | bytes read (the file) | peak RSS |",
             "| --- | --- | --- | --- | --- | --- | --- |"]
    for run in validations:
        lines.append("| %s | %s | %s s (%s s) %s | %s s | %s | %s MB (%s MB) | %s MB |" % (
            run["archive"], run["code"], run["cpu"], run["goal"], run["verdict"], run["wall"], run["reads"],
            run["read"], run["size"], run["rss"]))
    return lines


def benchmark_block(figures):
    runs = figures["runs"]
    rounds = runs[0].get("rounds", "1")
    lines = ["Each run the median of %s rounds (the peak RSS their largest, the product's heap of one run "
             "more); the goals in brackets." % rounds,
             "",
             "| run | exit | commands / distinct (1.00) | CPU outside the devices | product peak heap | peak RSS | wall |",
             "| --- | --- | --- | --- | --- | --- | --- |"]
    for run in runs:
        lines.append("| %s | %d | %s / %s = %s %s | %s s (%s s) %s | %s MB (%s MB) %s | %s MB (%s MB) %s | %s s |" % (
            run["label"], run["code"], run["commands"], run["distinct"], run["ratio"], run["ratio_verdict"],
            run["cpu"], run["cpu_goal"], run["cpu_verdict"], run["heap"], run["heap_goal"], run["heap_verdict"],
            run["rss"], run["rss_goal"], run["rss_verdict"], run["wall"]))
    lines.append("")
    lines.append("Growth when the machine doubles, judged by %s; the goal in brackets:" % figures["judged"])
    lines.append("")
    lines.append("| machine | doubling | growth | measured | CPU outside the devices, the medians | "
                 "the rounds' own ratios |")
    lines.append("| --- | --- | --- | --- | --- | --- |")
    for growth in figures["growth"]:
        cpu = rounds_ratios = ""
        if "cpu_small" in growth:
            cpu = "%s s to %s s (%s)" % (growth["cpu_small"], growth["cpu_large"], growth["cpu_ratio"])
            rounds_ratios = "%s to %s" % (growth["lowest"], growth["highest"])
        lines.append("| %s | %s to %s %s | %s (%s) %s | %s | %s | %s |" % (
            growth["shape"], growth["small"], growth["large"], growth["unit"], growth["ratio"], growth["goal"],
            growth["verdict"], growth["by"], cpu, rounds_ratios))
    lines.append("")
    repeats = sum(int(run["repeats"]) for run in runs)
    lines.append("- diagnostic dump commands sent more than once in a pass: %d (0): %s" % (
        repeats, "met" if repeats == 0 else "MISSED"))
    if figures["heap_check"]:
        lines.append("- the heap count's own check at the start (%s)" % figures["heap_check"])
    return lines


def seam_block(figures):
    kinds = [kind for kind, _, _, _ in figures["runs"][0]["seam"]]
    lines = ["| run (devices) | " + " | ".join(kinds) + " | readlink on no link |",
             "| --- |" + " --- |" * (len(kinds) + 1)]
    for run in figures["runs"]:
        cells = []
        for kind, calls, distinct, verdict in run["seam"]:
            if verdict is None:
                cells.append("%s on %s nodes" % (calls, distinct))
            else:
                cells.append("%s, %s distinct" % (calls, distinct))
        lines.append("| %s (%s) | %s | %s |" % (run["label"], run["devices"], " | ".join(cells),
                                                run.get("non_links", "?")))
    verdicts = [verdict for run in figures["runs"] for _, _, _, verdict in run["seam"] if verdict is not None]
    verdicts += [run.get("non_links_verdict", "MISSED") for run in figures["runs"]]
    lines.append("")
    lines.append("Each path or node touched once, no readlink of what is no link: %s." % (
        "met" if all(verdict == "met" for verdict in verdicts) else "MISSED"))
    return lines


# --- the CI log --------------------------------------------------------------

PHASE = re.compile(r"^run-tests: (\S.*?)\s+(\d+) s wall\s+(\d+) s CPU$")
LABEL = re.compile(r"^run-tests: label (\S+)\s+(\d+) tests\s+(\d+) s summed, longest\s+(\d+) s$")
LONGEST = re.compile(r"^run-tests: longest (\S+)\s+(\d+) s$")
MEASURE_START = re.compile(r"^measure-ci: (\w+): load before: (.*)$")
MEASURE = re.compile(r"^measure-ci: (\w+): ([\d.]+) s wall, ([\d.]+) s user, ([\d.]+) s system$")


def parse_ci(text):
    """The runs of the log in order: one for a log of run-tests.sh, the
    cold and the warm one for a log of measure-ci.sh."""
    runs = []

    def new_run(name):
        runs.append({"name": name, "phases": [], "labels": [], "longest": [], "measured": None})

    for line in text.splitlines():
        match = MEASURE_START.match(line)
        if match:
            new_run(match.group(1))
            continue
        match = MEASURE.match(line)
        if match and runs and runs[-1]["name"] == match.group(1):
            runs[-1]["measured"] = match.groups()[1:]
            continue
        for pattern, key in ((PHASE, "phases"), (LABEL, "labels"), (LONGEST, "longest")):
            match = pattern.match(line)
            if match:
                if not runs:
                    new_run("")
                runs[-1][key].append(match.groups())
                break
    if not runs:
        raise FiguresError("the CI log holds no phase line of scripts/run-tests.sh")
    for run in runs:
        name = run["name"] or "the"
        if not run["phases"]:
            raise FiguresError("%s run of the CI log holds no phase line of scripts/run-tests.sh" % name)
        if not run["labels"]:
            raise FiguresError("%s run of the CI log holds no label line of scripts/run-tests.sh" % name)
    return runs


def run_heading(run, lines):
    if run["name"]:
        if lines:
            lines.append("")
        lines += ["The %s run (scripts/measure-ci.sh):" % run["name"], ""]


def ci_block(runs):
    lines = []
    for run in runs:
        run_heading(run, lines)
        lines += ["| phase | wall | CPU |", "| --- | --- | --- |"]
        for name, wall, cpu in run["phases"]:
            lines.append("| %s | %s s | %s s |" % (name, wall, cpu))
        wall = sum(int(wall) for _, wall, _ in run["phases"])
        cpu = sum(int(cpu) for _, _, cpu in run["phases"])
        lines.append("| all phases | %d s (%.1f min) | %d s |" % (wall, wall / 60.0, cpu))
        if run["measured"]:
            wall, user, system = run["measured"]
            lines += ["", "The whole run: %.1f min wall, %s s user, %s s system." % (
                float(wall) / 60.0, user, system)]
    return lines


def ci_labels_block(runs):
    lines = []
    for run in runs:
        run_heading(run, lines)
        lines += ["| label | tests | summed | longest |", "| --- | --- | --- | --- |"]
        for label, count, summed, longest in run["labels"]:
            lines.append("| `%s` | %s | %s s | %s s |" % (label, count, summed, longest))
        if run["longest"]:
            lines += ["", "The longest tests: %s." % ", ".join(
                "%s %s s" % (name, seconds) for name, seconds in run["longest"])]
    return lines


# --- the pages ---------------------------------------------------------------

def read(relative):
    with open(os.path.join(ROOT, relative), encoding="utf-8") as page:
        return page.read()


def marker_problems(text):
    """What is wrong with the page's markers (empty: nothing)."""
    problems, open_name, seen = [], None, set()
    for number, line in enumerate(text.splitlines(), 1):
        for match in MARKER.finditer(line):
            closing, name = match.group(1) == "/", match.group(2)
            if name not in BLOCKS:
                problems.append("line %d: unknown block %r" % (number, name))
            elif closing:
                if open_name != name:
                    problems.append("line %d: %r closed, %s" % (
                        number, name, "%r open" % open_name if open_name else "none open"))
                open_name = None
            else:
                if open_name is not None:
                    problems.append("line %d: %r opened inside %r" % (number, name, open_name))
                if name in seen:
                    problems.append("line %d: %r opened a second time" % (number, name))
                seen.add(name)
                open_name = name
        if "figures:" in line and not MARKER.search(line):
            problems.append("line %d: a marker not of the form <!-- figures:NAME -->" % number)
    if open_name is not None:
        problems.append("%r is never closed" % open_name)
    return problems


CODE = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)\s]+)\)")


def named_paths(text, page):
    """The paths of the source tree a page names, relative to the root."""
    found = []
    for match in CODE.finditer(text):
        for word in match.group(1).split():
            word = word.rstrip(".,:;)").lstrip("(")
            if word.startswith("./"):
                word = word[2:]
            if word.startswith(TREE_PREFIXES) or word in TREE_FILES:
                found.append(word)
    for match in LINK.finditer(text):
        target = match.group(1).split("#")[0]
        if target and "://" not in target:
            found.append(os.path.normpath(os.path.join(os.path.dirname(page), target)))
    return found


def path_exists(path):
    full = os.path.join(ROOT, path)
    if any(sign in path for sign in "*?["):
        return bool(glob.glob(full))
    return os.path.exists(full)


def check():
    problems = []
    for page in PAGES:
        if not os.path.exists(os.path.join(ROOT, page)):
            problems.append("%s: missing" % page)
            continue
        text = read(page)
        problems += ["%s: %s" % (page, problem) for problem in marker_problems(text)]
        problems += ["%s: names %s, which is not in the tree" % (page, path)
                     for path in named_paths(text, page) if not path_exists(path)]
    for name, page in BLOCKS.items():
        if os.path.exists(os.path.join(ROOT, page)) and "<!-- figures:%s -->" % name not in read(page):
            problems.append("%s: lacks the block %r" % (page, name))
    for problem in problems:
        print("docs-figures: " + problem, file=sys.stderr)
    return 1 if problems else 0


def replace_block(text, name, lines):
    opening, closing = "<!-- figures:%s -->" % name, "<!-- /figures:%s -->" % name
    start, end = text.find(opening), text.find(closing)
    if start < 0 or end < start:
        raise FiguresError("no well-formed block %r" % name)
    return text[:start + len(opening)] + "\n" + "\n".join(lines) + "\n" + text[end:]


def rewrite(blocks):
    for page in sorted({BLOCKS[name] for name in blocks}):
        text = read(page)
        problems = marker_problems(text)
        if problems:
            raise FiguresError("%s: %s" % (page, "; ".join(problems)))
        for name, lines in blocks.items():
            if BLOCKS[name] == page:
                text = replace_block(text, name, lines)
        with open(os.path.join(ROOT, page), "w", encoding="utf-8") as out:
            out.write(text)
        print("docs-figures: %s: %s rewritten" % (page, ", ".join(n for n in blocks if BLOCKS[n] == page)))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    source = parser.add_mutually_exclusive_group()
    source.add_argument("--benchmark-log", metavar="FILE", help="a saved output of dravix-benchmark")
    source.add_argument("--benchmark", metavar="PROGRAM", help="run this dravix-benchmark now")
    parser.add_argument("--val-log", metavar="FILE", help="a saved output of dravix-benchmark --val-only")
    parser.add_argument("--ci-log", metavar="FILE", help="a saved log of run-tests.sh or measure-ci.sh")
    parser.add_argument("--check", action="store_true", help="check the pages; rewrite nothing")
    options = parser.parse_args(argv)
    if options.check:
        if options.benchmark_log or options.benchmark or options.val_log or options.ci_log:
            parser.error("--check takes no source")
        return check()
    if not (options.benchmark_log or options.benchmark or options.val_log or options.ci_log):
        parser.error("give --benchmark-log, --benchmark, --val-log or --ci-log")
    try:
        blocks = {}
        if options.benchmark_log or options.benchmark:
            if options.benchmark:
                done = subprocess.run([options.benchmark, os.path.join(ROOT, "tests/e2e/machines")],
                                      capture_output=True, text=True)
                sys.stderr.write(done.stderr)
                text = done.stdout
            else:
                with open(options.benchmark_log, encoding="utf-8", errors="replace") as log:
                    text = log.read()
            figures = parse_benchmark(text)
            blocks["benchmark"] = benchmark_block(figures)
            blocks["seam"] = seam_block(figures)
            if parse_validations(text):
                blocks["val"] = val_block(parse_validations(text))
        if options.val_log:
            with open(options.val_log, encoding="utf-8", errors="replace") as log:
                validations = parse_validations(log.read())
            if not validations:
                raise FiguresError("%s holds no -val figures" % options.val_log)
            blocks["val"] = val_block(validations)
        if options.ci_log:
            with open(options.ci_log, encoding="utf-8", errors="replace") as log:
                figures = parse_ci(log.read())
            blocks["ci"] = ci_block(figures)
            blocks["ci-labels"] = ci_labels_block(figures)
        rewrite(blocks)
    except (FiguresError, OSError) as error:
        print("docs-figures: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
