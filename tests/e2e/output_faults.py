#!/usr/bin/env python3
"""What a run owes its output, under the faults of the machine it writes on.

One table: each row runs the launcher (dravix on a simulated machine) with
its output meeting one fault (standard output closed, /dev/full, a file-size
limit, a small or full file system, a read-only one, a missing folder, an
immutable file, a folder where the file should be, a name ending in a
folder, an address-space limit) and checks the exit status, the one error
line and its reason, that an existing file is kept as it was and that
nothing is left beside it. A location that cannot be written is found before
the first device command: those rows read the launcher's command list
(DRAVIX_MACHINE_COMMANDS) and find it empty.

Rows that need what this machine may not allow (mounting a tmpfs, chattr,
an address-space limit in a sanitized build) say why they are skipped.

output_faults.py LAUNCHER MACHINES [--sanitized]
"""

import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

LAUNCHER = MACHINES = ""
SANITIZED = False
HEADER = "\nVela Storage Diagnostics 6.15.11.0 2022-11-01\n"
RUN_LIMIT = 300
EARLIER = b"earlier"
CONSOLE = "Error: Unable to write to standard output: "


def limits(fsize=None, address=None, sigpipe=False):
    """A preexec function: the resource limits and signal dispositions a row
    runs under (SIGXFSZ at its default, as a shell's `ulimit -f` leaves it:
    the write past the limit must fail and be told, not end the run)."""
    def apply():
        if fsize is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))
        if address is not None:
            resource.setrlimit(resource.RLIMIT_AS, (address, address))
        if sigpipe:
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)
    return apply


class Row:
    """One case: the command line (FILE stands for the row's output path),
    where that path lies, what standard output is, and what must be seen."""

    def __init__(self, name, arguments, expect, place="dir", target=None, console="pipe", code=1,
                 early=False, machine="array8", fsize=None, address=None, stream="out"):
        self.name = name
        self.arguments = arguments
        self.expect = expect            # the error line, without its newline
        self.place = place              # dir, tmpfs, fulltmpfs, readonly, immutable
        self.target = target            # the file the run would replace (kept as it was)
        self.console = console          # pipe, closed, full, tmpfs, fsize
        self.code = code
        self.early = early              # no device command may be sent
        self.machine = machine
        self.fsize = fsize
        self.address = address
        self.stream = stream            # where the error line shows: out or err


def consoleRows():
    rows = []
    commands = [("listing", []), ("kvr-txt", ["-kvr", "-txt"]), ("ssd-txt", ["-ssd", "-txt"]),
                ("ctrlinfo", ["-ctrlinfo"]), ("eventlog", ["-eventlog"])]
    for name, arguments in commands:
        rows.append(Row("closed stdout " + name, arguments, CONSOLE + "Bad file descriptor", console="closed",
                        stream="err"))
        rows.append(Row("/dev/full " + name, arguments, CONSOLE + "No space left on device", console="full",
                        stream="err"))
    rows.append(Row("console on a full tmpfs", ["-kvr", "-txt"], CONSOLE + "No space left on device",
                    console="tmpfs", stream="err"))
    rows.append(Row("console over a file-size limit", ["-kvr", "-txt"], CONSOLE + "File too large",
                    console="fsize", fsize=65536, stream="err"))
    # The report is written whole, its console text lost: exit 1 all the same.
    rows.append(Row("closed stdout -f", ["-kvr", "-v", "-f", "FILE"], CONSOLE + "Bad file descriptor", console="closed",
                    target="r.zip", stream="err"))
    return rows


def fileRows():
    return [
        Row("-f over a file-size limit", ["-kvr", "-f", "FILE"],
            "Error: Unable to open FILE: write failed: File too large", target="r.zip", fsize=65536),
        Row("-txt -f over a file-size limit", ["-kvr", "-txt", "-f", "FILE"],
            "Error: Unable to open FILE: write failed: File too large", target="r.txt", fsize=65536),
        Row("-v -f over a file-size limit", ["-kvr", "-v", "-f", "FILE"],
            "Error: Unable to open FILE: write failed: File too large", target="r.zip", fsize=65536),
        Row("-f on a small tmpfs", ["-kvr", "-f", "FILE"],
            "Error: Unable to open FILE: write failed: No space left on device", place="tmpfs", target="r.zip"),
        Row("-f on a full tmpfs", ["-kvr", "-f", "FILE"],
            "Error: Unable to open FILE: No space left on device", place="fulltmpfs", target="r.zip", early=True),
        Row("-f on a read-only mount", ["-kvr", "-f", "FILE"],
            "Error: Unable to open FILE: Read-only file system", place="readonly", target="r.zip", early=True),
        Row("-ssd -f in a missing folder", ["-ssd", "-f", "nodir/sub/r"],
            "Error: Unable to open nodir/sub/r.zip: No such file or directory", early=True),
        Row("-txt -f in a missing folder", ["-kvr", "-txt", "-f", "nodir/r.txt"],
            "Error: Unable to open nodir/r.txt: No such file or directory", early=True),
        Row("-f an immutable file", ["-kvr", "-f", "FILE"],
            "Error: Unable to open FILE: Operation not permitted", place="immutable", target="r.zip", early=True),
        Row("-f naming a folder", ["-kvr", "-f", "adir"], "Error: Unable to open adir.zip: Is a directory",
            early=True),
        Row("-f with a trailing slash", ["-kvr", "-f", "adir/"], "Error: Unable to open adir/: Is a directory",
            early=True),
        Row("-logs -f with a trailing slash", ["-logs", "-f", "adir/"],
            "Error: Unable to create output file at the location provided: Is a directory", early=True),
        Row("-f .", ["-kvr", "-f", "."], "Error: Unable to open .: Is a directory", early=True),
        Row("-f /", ["-ssd", "-f", "/"], "Error: Unable to open /: Is a directory", early=True),
        Row("-txt -f ..", ["-kvr", "-txt", "-f", ".."], "Error: Unable to open ..: Is a directory", early=True),
        # A device node (/dev/full's numbers, made in the working folder) is
        # never put out of its place.
        Row("-txt -f a device node", ["-kvr", "-txt", "-f", "FILE"],
            "Error: Unable to open FILE: Not a regular file", place="devnode", target="full", early=True),
    # The large machine's report needs some 100 MB of address space here
    # (more threads, more of the allocator's arenas): well below it, so that
    # no row can pass by fitting.
    ] + [Row("address space %d MB" % megabytes, ["-kvr", "-f", "FILE"], "Error: Unable to create report.",
             machine="large", target="r.zip", address=megabytes << 20) for megabytes in (48, 64)]


class OutputFaults(unittest.TestCase):

    def fresh(self):
        """A fresh working directory for one row."""
        self.dir = tempfile.mkdtemp(prefix="dravix-output-")
        self.mounts = []

    def clean(self):
        for mount in reversed(self.mounts):
            subprocess.run(["chattr", "-R", "-i", mount], stderr=subprocess.DEVNULL)
            subprocess.run(["umount", mount], stderr=subprocess.DEVNULL)
        subprocess.run(["chattr", "-R", "-i", self.dir], stderr=subprocess.DEVNULL)
        shutil.rmtree(self.dir, ignore_errors=True)

    def mount(self, size="64k"):
        """A small tmpfs in the working directory; its path (skips the row
        where mounting is not allowed)."""
        point = os.path.join(self.dir, "mnt")
        os.mkdir(point)
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", point],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            self.skipTest("no tmpfs can be mounted here: " + done.stdout.decode(errors="replace").strip())
        self.mounts.append(point)
        return point

    def place(self, row):
        """The folder the row's file lies in, made ready, and its listing
        before the run."""
        folder = self.dir
        if row.place in ("tmpfs", "fulltmpfs", "readonly"):
            folder = self.mount()
        if row.target is not None and row.place != "devnode":
            with open(os.path.join(folder, row.target), "wb") as earlier:
                earlier.write(EARLIER)
        if row.place == "fulltmpfs":
            filler = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
            try:
                while os.write(filler, b"\0" * 4096) > 0:
                    pass
            except OSError:
                pass
            os.close(filler)
        if row.place == "devnode":
            try:
                os.mknod(os.path.join(folder, row.target), stat.S_IFCHR | 0o666, os.makedev(1, 7))
            except OSError as error:
                self.skipTest("no device node can be made here: %s" % error)
            return folder
        if row.place == "readonly":
            done = subprocess.run(["mount", "-o", "remount,ro", folder], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
            if done.returncode != 0:
                self.skipTest("the tmpfs cannot be made read-only: " + done.stdout.decode(errors="replace"))
        if row.place == "immutable":
            done = subprocess.run(["chattr", "+i", os.path.join(folder, row.target)], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
            if done.returncode != 0:
                self.skipTest("this file system keeps no immutable flag: " + done.stdout.decode(errors="replace"))
        return folder

    def run_row(self, row):
        if row.address is not None and SANITIZED:
            self.skipTest("a sanitized build reserves terabytes of address space: no address-space limit lets it "
                          "start; this row runs in the release tree")
        os.mkdir(os.path.join(self.dir, "adir"))
        os.mkdir(os.path.join(self.dir, "adir.zip"))
        folder = self.place(row)
        shown = os.path.relpath(os.path.join(folder, row.target), self.dir) if row.target else None
        arguments = [shown if argument == "FILE" else argument for argument in row.arguments]
        console = self.console(row)
        before = sorted(os.listdir(folder))
        try:
            done = subprocess.run([LAUNCHER, os.path.join(MACHINES, row.machine + ".json"), *arguments],
                                  cwd=self.dir, stdout=console, stderr=subprocess.PIPE, timeout=RUN_LIMIT,
                                  env={**os.environ, "DRAVIX_MACHINE_COMMANDS": "1"},
                                  preexec_fn=self.preexec(row))
        finally:
            if console not in (subprocess.PIPE, None):
                console.close()
        out = done.stdout.decode("latin-1") if done.stdout is not None else ""
        err = done.stderr.decode("latin-1")
        commands = [line for line in err.splitlines() if line.startswith("command ")]
        messages = "\n".join(line for line in err.splitlines() if not line.startswith("command "))
        self.assertEqual(done.returncode, row.code, out + err)
        expect = row.expect.replace("FILE", shown or "")
        if row.stream == "out":
            # The error is a line of its own (after -v's progress line too).
            self.assertIn("\n" + expect + "\n", out)
            self.assertEqual(out.count("Error:"), 1, out)
            self.assertEqual(messages, "")
        else:
            self.assertEqual(messages, expect)
        if row.early:
            self.assertEqual(commands, [], "a location that cannot be written cost device commands")
        if row.target is not None and row.name != "closed stdout -f" and row.place != "devnode":
            with open(os.path.join(folder, row.target), "rb") as kept:
                self.assertEqual(kept.read(), EARLIER)
        self.assertEqual(sorted(os.listdir(folder)), before, "nothing may be left beside the file")
        if row.name == "closed stdout -f":
            # Whole and valid, none of the console's text in it.
            with open(os.path.join(folder, row.target), "rb") as written:
                archive = written.read()
            self.assertTrue(archive.startswith(b"PK\x03\x04"), archive[:80])
            self.assertNotIn(b"Processing Device", archive)
            valid = subprocess.run([LAUNCHER, os.path.join(MACHINES, "empty.json"), "-val", "-f", shown],
                                   cwd=self.dir, stdout=subprocess.DEVNULL, timeout=RUN_LIMIT)
            self.assertEqual(valid.returncode, 0)
        if row.place == "devnode":
            self.assertTrue(stat.S_ISCHR(os.stat(os.path.join(folder, row.target)).st_mode))

    def console(self, row):
        if row.console == "full":
            return open("/dev/full", "wb")
        if row.console == "tmpfs":
            return open(os.path.join(self.mount(), "console.txt"), "wb")
        if row.console == "fsize":
            return open(os.path.join(self.dir, "console.txt"), "wb")
        if row.console == "closed":
            return None
        return subprocess.PIPE

    @staticmethod
    def preexec(row):
        apply = limits(fsize=row.fsize, address=row.address)
        if row.console != "closed":
            return apply

        def closing():
            apply()
            os.close(1)
        return closing

    def test_table(self):
        rows = consoleRows() + fileRows()
        self.assertTrue(rows)
        for row in rows:
            with self.subTest(row.name):
                self.fresh()
                try:
                    self.run_row(row)
                finally:
                    self.clean()

    def test_reader_leaving_early(self):
        """`dravix -kvr -txt | head`: the reader's close ends the run
        quietly, by SIGPIPE at its default, with exit 1 when it is ignored;
        never an error line."""
        for ignored in (False, True):
            with self.subTest(sigpipe_ignored=ignored):
                run = subprocess.Popen([LAUNCHER, os.path.join(MACHINES, "array8.json"), "-kvr", "-txt"],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       preexec_fn=limits(sigpipe=ignored))
                run.stdout.read(100)
                run.stdout.close()
                err = run.stderr.read().decode("latin-1")
                run.stderr.close()
                code = run.wait(timeout=RUN_LIMIT)
                self.assertEqual(err, "")
                self.assertEqual(code, 1 if ignored else -signal.SIGPIPE)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    SANITIZED = "--sanitized" in arguments
    arguments = [argument for argument in arguments if argument != "--sanitized"]
    LAUNCHER, MACHINES = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    unittest.main(argv=[sys.argv[0]], verbosity=2)
