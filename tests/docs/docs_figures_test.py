#!/usr/bin/env python3
"""scripts/docs-figures.py on small pieces of the benchmark's and
run-tests.sh's output and on pages with broken markers.

    docs_figures_test.py SCRIPT
"""

import importlib.util
import sys
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/docs-figures.py"
spec = importlib.util.spec_from_file_location("docs_figures", SCRIPT)
figures = importlib.util.module_from_spec(spec)
spec.loader.exec_module(figures)

# One run of dravix-benchmark's output as it prints it (two rounds).
RUN = """\
eight-drive array controller (exit code 0)
  commands 446, distinct 445, ratio 1.00 (goal 1.00: MISSED)
  CPU outside the simulated devices 0.064 s (goal <= 1 s: met); inside them 0.001 s
    the median of 2 rounds: 0.066 s 0.061 s
  product peak heap 6.1 MB (goal <= 64 MB: met), peak RSS 16.3 MB (goal <= 96 MB: met)
  wall time 0.085 s
  reads past the controllers:  READ(10) 320 commands, 1310720 bytes;
  diagnostic dump commands, 1 passes, 0 refused and sent again in their pass;  INQUIRY (SCSI 12) 26;
  dump commands sent more than once in a pass: 0 (goal 0: met)
  calls into the system seam, per device found (29 devices):
    file reads             11,    0.4 a device, 11 distinct (goal: each once: met)
    stats                  22,    0.7 a device, 21 distinct (goal: each once: MISSED); again: /sys/x
    ioctls                446,   15.4 a device, on 1 nodes
    readlink on entries that are no links: 0 (goal 0: met)
"""
GROWTH = """\
growth judged by the instructions valgrind counted in one run of each machine more (this machine has no instruction counter)
growth of the large machine from 1 to 2 controllers: 1.994 (goal <= 2.05: met), by instructions (valgrind): 4642.8 M to 9259.6 M
  CPU outside the devices, the medians: 0.638 s to 1.264 s (1.981); the rounds' own ratios 1.91 to 2.01
growth of the plain host adapter from 512 to 1024 disks: 2.112 (goal <= 2.05: MISSED), by the least CPU of 3 rounds: 0.564 s to 1.190 s
"""

CI = """\
[12/40] Building CXX object ...
run-tests: install                      0 s wall       0 s CPU
run-tests: test build                 441 s wall     783 s CPU
run-tests: tests                       90 s wall     435 s CPU
run-tests: skipped RealKernelCommand.X: no /dev/sg* node on this machine
run-tests: label e2e             18 tests     234 s summed, longest    53 s
run-tests: longest e2e.FaultInjection                          53 s
"""
# measure-ci.sh: the closing lines of its cold and its warm run.
MEASURED = ("measure-ci: cold: load before: 3.10 2.90 2.00\n" + CI +
            "measure-ci: cold: 1021.5 s wall, 1669.0 s user, 221.0 s system\n"
            "measure-ci: warm: load before: 4.00 3.00 2.00\n" +
            CI.replace("441 s wall", "44 s wall") +
            "measure-ci: warm: 350.0 s wall, 460.0 s user, 164.0 s system\n")


class Benchmark(unittest.TestCase):
    def test_a_run_becomes_its_rows_with_every_verdict(self):
        parsed = figures.parse_benchmark(RUN + GROWTH)
        table = "\n".join(figures.benchmark_block(parsed))
        self.assertIn("| eight-drive array controller | 0 | 446 / 445 = 1.00 MISSED | 0.064 s (1 s) met "
                      "| 6.1 MB (64 MB) met | 16.3 MB (96 MB) met | 0.085 s |", table)
        self.assertIn("median of 2 rounds", table)
        self.assertIn("judged by the instructions valgrind counted", table)
        self.assertIn("| the large machine | 1 to 2 controllers | 1.994 (2.05) met | by instructions (valgrind): "
                      "4642.8 M to 9259.6 M | 0.638 s to 1.264 s (1.981) | 1.91 to 2.01 |", table)
        self.assertIn("| the plain host adapter | 512 to 1024 disks | 2.112 (2.05) MISSED | by the least CPU of 3 "
                      "rounds: 0.564 s to 1.190 s |  |  |", table)
        seam = "\n".join(figures.seam_block(parsed))
        self.assertIn("| eight-drive array controller (29) | 11, 11 distinct | 22, 21 distinct | 446 on 1 nodes | 0 |",
                      seam)
        self.assertIn("MISSED", seam.splitlines()[-1])
        met = figures.parse_benchmark(RUN.replace("(goal: each once: MISSED)", "(goal: each once: met)") + GROWTH)
        self.assertEqual("Each path or node touched once, no readlink of what is no link: met.",
                         figures.seam_block(met)[-1])

    def test_validations_become_their_rows(self):
        line = ("-val of 65,534 listed members: exit code 0, CPU 0.174 s (goal <= 1 s: met), wall 0.180 s, "
                "41 reads of 10.55 MB (the file 9.88 MB), peak RSS 22.2 MB")
        parsed = figures.parse_validations(RUN + line + "\n" + GROWTH)
        self.assertEqual(figures.val_block(parsed)[2], "| 65,534 listed members | 0 | 0.174 s (1 s) met | 0.180 s | "
                                                       "41 | 10.55 MB (9.88 MB) | 22.2 MB |")
        # Its lines are no report run of the benchmark's table.
        self.assertEqual(len(figures.parse_benchmark(RUN + line + "\n" + GROWTH)["runs"]), 1)
        self.assertEqual(figures.parse_validations(RUN + GROWTH), [])

    def test_output_that_lost_its_figures_is_refused(self):
        cases = {
            "no run": GROWTH,
            "no seam calls": RUN.split("  calls into")[0] + GROWTH,
            "no memory line": RUN.replace("  product peak heap", "  peak heap") + GROWTH,
            "no growth": RUN,
            "growth without its judge": RUN + GROWTH.split("\n", 1)[1],
            "empty": "",
        }
        for name, text in cases.items():
            with self.subTest(name):
                with self.assertRaises(figures.FiguresError):
                    figures.parse_benchmark(text)


class CiLog(unittest.TestCase):
    def test_phases_and_labels_of_a_run(self):
        runs = figures.parse_ci(CI)
        phases = "\n".join(figures.ci_block(runs))
        self.assertIn("| test build | 441 s | 783 s |", phases)
        self.assertIn("| all phases | 531 s (8.8 min) | 1218 s |", phases)
        self.assertNotIn("skipped", phases)
        labels = "\n".join(figures.ci_labels_block(runs))
        self.assertIn("| `e2e` | 18 | 234 s | 53 s |", labels)
        self.assertIn("e2e.FaultInjection 53 s", labels)

    def test_the_cold_and_the_warm_run_stay_apart(self):
        runs = figures.parse_ci(MEASURED)
        self.assertEqual([run["name"] for run in runs], ["cold", "warm"])
        phases = "\n".join(figures.ci_block(runs))
        cold, warm = phases.split("The warm run")
        self.assertIn("| test build | 441 s |", cold)
        self.assertIn("The whole run: 17.0 min wall", cold)
        self.assertIn("| test build | 44 s |", warm)
        self.assertIn("| all phases | 134 s (2.2 min) | 1218 s |", warm)
        self.assertIn("The whole run: 5.8 min wall", warm)

    def test_a_log_without_the_closing_table_is_refused(self):
        warm_without_table = MEASURED[:MEASURED.index("measure-ci: warm")] + "measure-ci: warm: load before: 1\n"
        for text in ("", "[12/40] Building CXX object ...\n", CI.replace("run-tests: label", "label"),
                     warm_without_table):
            with self.subTest(text=text[:30]):
                with self.assertRaises(figures.FiguresError):
                    figures.parse_ci(text)


class Pages(unittest.TestCase):
    def test_markers(self):
        good = "a\n<!-- figures:ci -->\nx\n<!-- /figures:ci -->\n<!-- figures:seam -->\n<!-- /figures:seam -->\n"
        self.assertEqual(figures.marker_problems(good), [])
        broken = {
            "never closed": "<!-- figures:ci -->\n",
            "closed unopened": "<!-- /figures:ci -->\n",
            "closed by another": "<!-- figures:ci -->\n<!-- /figures:seam -->\n",
            "nested": "<!-- figures:ci -->\n<!-- figures:seam -->\n<!-- /figures:seam -->\n<!-- /figures:ci -->\n",
            "twice": "<!-- figures:ci -->\n<!-- /figures:ci -->\n<!-- figures:ci -->\n<!-- /figures:ci -->\n",
            "unknown": "<!-- figures:nonesuch -->\n<!-- /figures:nonesuch -->\n",
            "misspelt": "<!-- figures: ci -->\n",
        }
        for name, text in broken.items():
            with self.subTest(name):
                self.assertNotEqual(figures.marker_problems(text), [])

    def test_a_block_is_replaced_and_nothing_around_it(self):
        page = "before\n<!-- figures:ci -->\nold\n<!-- /figures:ci -->\nafter\n"
        self.assertEqual(figures.replace_block(page, "ci", ["new", "rows"]),
                         "before\n<!-- figures:ci -->\nnew\nrows\n<!-- /figures:ci -->\nafter\n")

    def test_named_paths(self):
        text = ("See `src/sysmod/Platform.h`, `tests/e2e/machines/*.json` and\n"
                "`python3 -B scripts/docs-figures.py --check`, `./scripts/run-tests.sh -L e2e`,\n"
                "not `build-rel/tests/e2e/dravix-machine`;\n"
                "[the tests](testing.md#labels), [elsewhere](https://example.org/x).\n")
        self.assertEqual(figures.named_paths(text, "docs/layout.md"),
                         ["src/sysmod/Platform.h", "tests/e2e/machines/*.json", "scripts/docs-figures.py",
                          "scripts/run-tests.sh", "docs/testing.md"])
        self.assertTrue(figures.path_exists("tests/e2e/machines/*.json"))
        self.assertFalse(figures.path_exists("tests/e2e/machines/*.nonesuch"))
        self.assertFalse(figures.path_exists("src/sysmod/Nonesuch.h"))


if __name__ == "__main__":
    unittest.main()
