#!/usr/bin/env python3
"""What a run owes its output, under the faults of the machine it writes on.

One table: each row runs the launcher (dravix on a simulated machine) with
its output meeting one fault (standard output closed, /dev/full, a reader
gone with SIGPIPE ignored, a file-size limit, a small or full file system,
a read-only one, a missing folder, an immutable file, a folder where the
file should be, a name ending in a folder, a symbolic link where the file
should be, a folder that keeps its names, another user's file in a sticky
folder, the part file's name taken by another file while the report is made
or right after its check before the rename, its folder moved aside, the
folder's sync failing, an empty file name or slot, a signal, an
address-space limit) and checks the exit status, the one error line and its
reason, that an existing file (and whatever a link leads to) is kept as it
was and that nothing is left beside it. A location that cannot be written
is found before the first device command: those rows read the launcher's
command list (DRAVIX_MACHINE_COMMANDS) and find it empty. dravesx, with a
stand-in esxcli, meets a link, a file system that fills up, its answer
replaced before it is read, and a signal while esxcli runs.

Rows that need what this machine may not allow (mounting a tmpfs, chattr,
running as another user, an address-space limit in a sanitized build) say
why they are skipped.

output_faults.py LAUNCHER MACHINES [--sanitized] [--dravesx DRAVESX]
"""

import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

LAUNCHER = MACHINES = DRAVESX = ""
SANITIZED = False
HEADER = "\nVela Storage Diagnostics 6.15.11.0 2022-11-01\n"
RUN_LIMIT = 300
EARLIER = b"earlier"
PRECIOUS = b"precious"
CONSOLE = "Error: Unable to write to standard output: "
EMPTIED = "; the file written was emptied where it now lies"
REPLACED = "rename failed: Part file was replaced" + EMPTIED
NOBODY = 65534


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
                 early=False, machine="array8", fsize=None, address=None, stream="out", err="", link=None,
                 env=None, content=EARLIER, stdin="pipe", done=True, written=False, sigpipe=False, taken=False):
        self.name = name
        self.arguments = arguments
        self.expect = expect            # the error line, without its newline; None: none; "usage"
        self.place = place              # dir, tmpfs, fulltmpfs, readonly, immutable, devnode, shared
        #                                 (a folder of its own), appendonly (the same), sticky (run as
        #                                 another user)
        self.target = target            # the file the run would replace (kept as it was)
        self.console = console          # pipe, closed, full, tmpfs, fsize, file, gone (a pipe
        #                                 whose reader left before the run)
        self.code = code                # the exit status; minus a signal's number: ended by it
        self.early = early              # no device command may be sent
        self.machine = machine
        self.fsize = fsize
        self.address = address
        self.stream = stream            # where the error line shows: out or err
        self.err = err                  # with stream out: what standard error shows (a pattern)
        self.link = link                # the target a symbolic link: file, dangling, pipe, stdout
        self.env = env or {}            # the launcher's own variables (VICTIM: the link's file;
        #                                 ELSEWHERE: an empty folder)
        self.content = content          # the existing target's bytes
        self.stdin = stdin              # pipe or closed
        self.done = done                # with -v: whether "Done" may show
        self.written = written          # the target is replaced by the report, whole and valid
        self.sigpipe = sigpipe          # SIGPIPE ignored, as services and some shells run
        self.taken = taken              # the target's name is the other's link to the victim afterwards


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
                    target="r.zip", stream="err", written=True))
    # With SIGPIPE ignored, a reader that left is told as a closed output
    # is; the report is written all the same.
    rows.append(Row("SIGPIPE ignored, the reader gone", ["-kvr", "-txt"], CONSOLE + "Broken pipe", console="gone",
                    stream="err", sigpipe=True))
    rows.append(Row("SIGPIPE ignored, the reader gone, -f", ["-kvr", "-v", "-f", "FILE"], CONSOLE + "Broken pipe",
                    console="gone", target="r.zip", stream="err", sigpipe=True, written=True))
    # The run's own error line, which the closed output cannot take, shows
    # on standard error before the line about the output.
    rows.append(Row("closed stdout, a bad location", ["-kvr", "-f", "nodir/r"],
                    "Error: Unable to open nodir/r.zip: No such file or directory\n" + CONSOLE + "Bad file descriptor",
                    console="closed", stream="err", early=True))
    rows.append(Row("closed stdin and stdout", ["-kvr", "-txt"], CONSOLE + "Bad file descriptor", console="closed",
                    stdin="closed", stream="err"))
    # -val's exit status is its verdict, its lost output told on standard
    # error.
    for console, reason in (("full", "No space left on device"), ("closed", "Bad file descriptor")):
        rows.append(Row("-val, stdout %s" % console, ["-val", "-v", "-f", "FILE"], CONSOLE + reason, console=console,
                        target="report.zip", content="archive", code=0, stream="err", early=True))
    return rows


def linkRows():
    """A target that is a symbolic link is refused before anything is read,
    and neither it nor what it leads to changes; links among the folders
    of the path are followed."""
    link = "Error: Unable to open FILE: Is a symbolic link"
    return [
        Row("-f a link to a file", ["-kvr", "-f", "FILE"], link, target="r.zip", link="file", early=True),
        Row("-f a dangling link", ["-ssd", "-f", "FILE"], link, target="r.zip", link="dangling", early=True),
        Row("-txt -f a link to a pipe", ["-kvr", "-txt", "-f", "FILE"], link, target="r.txt", link="pipe", early=True),
        # As `dravix ... -f /dev/stdout > out.txt`: the link leads to a file.
        Row("-txt -f a link to standard output", ["-kvr", "-txt", "-f", "FILE"], link, target="stdout",
            link="stdout", console="file", early=True),
        Row("-logs -f a link to a file", ["-logs", "-f", "FILE"],
            "Error: Unable to create output file at the location provided: Is a symbolic link", target="r.zip",
            link="file", early=True),
        Row("-f through a linked folder", ["-kvr", "-f", "linked/r.zip"], None, code=0),
    ]


def placeRows():
    """Folders that cannot take the rename that ends the work, found when
    the part file would be made; the part file's name taken by another."""
    return [
        Row("-f in an append-only folder", ["-kvr", "-f", "FILE"], "Error: Unable to open FILE: Operation not permitted",
            place="appendonly", target="r.zip", early=True),
        Row("-f another user's file in a sticky folder", ["-kvr", "-f", "FILE"],
            "Error: Unable to open FILE: Operation not permitted", place="sticky", target="r.zip", early=True),
        # Nothing is written through the name once it is another's: the
        # link's file is kept, and the other's file is not put in place.
        Row("part file swapped for a link", ["-kvr", "-f", "FILE"], "Error: Unable to open FILE: " + REPLACED,
            target="r.zip", env={"DRAVIX_MACHINE_SWAP_PART": "VICTIM"}, link="victim"),
        Row("part file swapped for a file", ["-kvr", "-txt", "-f", "FILE"], "Error: Unable to open FILE: " + REPLACED,
            target="r.txt", env={"DRAVIX_MACHINE_SWAP_PART": "file"}),
        # The name flipped to another's link between its look and the
        # rename: the rename puts the link in the target's place, the look
        # after it finds so. Never "Wrote"; the link's file is kept, and the
        # link stands at the name (any writer's to change).
        Row("part file swapped for a link at the rename", ["-kvr", "-v", "-f", "FILE"],
            "Error: Unable to open FILE: File was replaced by another user's as it was put in place" + EMPTIED,
            target="r.zip", env={"DRAVIX_MACHINE_SWAP_CHECKED": "VICTIM"}, link="victim", taken=True),
        # The folder moved aside and a link to another put in its place: the
        # part file, under the old folder, is emptied through its
        # descriptor, and the target there kept.
        Row("part file's folder swapped for a link", ["-kvr", "-f", "FILE"],
            "Error: Unable to open FILE: rename failed: Part file was moved" + EMPTIED, place="shared",
            target="r.zip", env={"DRAVIX_MACHINE_MOVE_FOLDER": "ELSEWHERE"}),
        Row("folder sync failing", ["-kvr", "-v", "-f", "FILE"],
            "Error: FILE was written and replaced the old one, but may not outlast a power cut: folder sync failed: "
            "Input/output error", target="r.zip", env={"DRAVIX_MACHINE_FAIL_FOLDER_SYNC": "1"}, written=True),
    ]


def usageRows():
    """An empty value is a missing one: the usage, for every command that
    takes -f or -slot, and nothing asked of a device, nothing written (a
    script's `-slot "$SLOT"` with SLOT unset reports no controller)."""
    return [Row("-f '' " + " ".join(arguments), arguments + ["-f", ""], "usage", code=2, early=True)
            for arguments in (["-kvr"], ["-ssd"], ["-kvr", "-txt"], ["-ssd", "-txt"], ["-val"], ["-logs"], [])] + \
        [Row("-slot '' " + " ".join(arguments), arguments + ["-slot", ""], "usage", code=2, early=True)
         for arguments in (["-kvr", "-f", "s"], ["-kvr", "-txt"], ["-ssd", "-f", "s"], ["-ctrlinfo"], ["-eventlog"],
                           ["-logs", "-f", "s"])]


def signalRows():
    """A signal whose default ends the program, in the gathering (at the
    first device command) and in the write (after the part file's first
    write), ends it so, and removes the part file."""
    return [Row("SIG%s in the %s" % (name, "gathering" if moment == "command" else "write"), ["-kvr", "-f", "FILE"],
                None, target="r.zip", code=-getattr(signal, "SIG" + name),
                env={"DRAVIX_MACHINE_RAISE": name + " " + moment})
            for name in ("PIPE", "USR1", "ALRM") for moment in ("command", "write")]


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
    # The exception's words reach standard error; under -v no "Done" shows.
    ] + [Row("address space %d MB%s" % (megabytes, " -v" if verbose else ""),
             ["-kvr"] + (["-v"] if verbose else []) + ["-f", "FILE"], "Error: Unable to create report.",
             machine="large", target="r.zip", address=megabytes << 20,
             err=re.escape("Error: Unable to create report: ") + ".+", done=False)
         for megabytes in (48, 64) for verbose in (False, True) if megabytes == 48 or not verbose]


class OutputFaults(unittest.TestCase):

    def fresh(self, row=None):
        """A fresh working directory for one row (for a row run as another
        user, in /tmp, which every user reaches)."""
        sticky = row is not None and row.place == "sticky"
        self.dir = tempfile.mkdtemp(prefix="dravix-output-", dir="/tmp" if sticky else None)
        self.mounts = []

    def clean(self):
        for mount in reversed(self.mounts):
            subprocess.run(["chattr", "-R", "-i", "-a", mount], stderr=subprocess.DEVNULL)
            subprocess.run(["umount", mount], stderr=subprocess.DEVNULL)
        subprocess.run(["chattr", "-R", "-i", "-a", self.dir], stderr=subprocess.DEVNULL)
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
        if row.place in ("appendonly", "sticky", "shared"):
            folder = os.path.join(self.dir, "shared")
            os.mkdir(folder)
        if row.target is not None and row.link is not None:
            self.makeLink(row, os.path.join(folder, row.target))
        elif row.target is not None and row.place != "devnode":
            with open(os.path.join(folder, row.target), "wb") as earlier:
                earlier.write(self.content(row))
        if row.place == "appendonly":
            done = subprocess.run(["chattr", "+a", folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if done.returncode != 0:
                self.skipTest("this file system keeps no append-only flag: " + done.stdout.decode(errors="replace"))
        if row.place == "sticky":
            # The folder of everyone, sticky, root's; the file root's: a
            # runner of its own may not replace it.
            if os.geteuid() != 0:
                self.skipTest("only root can run a row as another user")
            os.chmod(self.dir, 0o755)
            os.chmod(folder, 0o1777)
            os.mkdir(os.path.join(self.dir, "tmp"))
            os.chmod(os.path.join(self.dir, "tmp"), 0o1777)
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

    report_archive = None

    @classmethod
    def content(cls, row):
        if row.content == "archive":
            # A valid report archive, as the program writes one (no other
            # writer's layout is valid): the empty machine's report, made once.
            if cls.report_archive is None:
                with tempfile.TemporaryDirectory() as folder:
                    path = os.path.join(folder, "report.zip")
                    done = subprocess.run([LAUNCHER, os.path.join(MACHINES, "empty.json"), "-kvr", "-f", path],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=RUN_LIMIT)
                    if done.returncode != 0:
                        raise AssertionError("the empty machine's report: " + done.stderr.decode(errors="replace"))
                    with open(path, "rb") as made:
                        cls.report_archive = made.read()
            return cls.report_archive
        return row.content

    def makeLink(self, row, path):
        """The row's target as a symbolic link, and what it leads to."""
        leads = {"file": "victim", "victim": "victim", "dangling": "nowhere", "pipe": "pipe",
                 "stdout": "/proc/self/fd/1"}[row.link]
        if row.link in ("file", "victim"):
            victim = os.path.join(self.dir, "victim")
            with open(victim, "wb") as precious:
                precious.write(PRECIOUS)
            os.chmod(victim, 0o600)
        if row.link == "pipe":
            os.mkfifo(os.path.join(os.path.dirname(path), "pipe"), 0o600)
        if row.link == "victim":
            # The run's own target is a plain file; the swap hook's link
            # leads to the victim.
            with open(path, "wb") as earlier:
                earlier.write(EARLIER)
            return
        os.symlink(leads, path)

    def checkLink(self, row, path):
        if row.link in ("file", "victim"):
            with open(os.path.join(self.dir, "victim"), "rb") as precious:
                self.assertEqual(precious.read(), PRECIOUS, "the link's file was written")
            self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.dir, "victim")).st_mode), 0o600)
        if row.link == "victim":
            return
        self.assertTrue(os.path.islink(path), "the link was replaced")
        if row.link == "dangling":
            self.assertFalse(os.path.lexists(os.path.join(os.path.dirname(path), "nowhere")))
        if row.link == "pipe":
            self.assertTrue(stat.S_ISFIFO(os.stat(path).st_mode))

    def run_row(self, row):
        if row.address is not None and SANITIZED:
            self.skipTest("a sanitized build reserves terabytes of address space: no address-space limit lets it "
                          "start; this row runs in the release tree")
        os.mkdir(os.path.join(self.dir, "adir"))
        os.mkdir(os.path.join(self.dir, "adir.zip"))
        os.symlink("adir", os.path.join(self.dir, "linked"))
        elsewhere = os.path.join(self.dir, "elsewhere")
        os.mkdir(elsewhere)
        folder = self.place(row)
        shown = os.path.relpath(os.path.join(folder, row.target), self.dir) if row.target else None
        arguments = [shown if argument == "FILE" else argument for argument in row.arguments]
        console = self.console(row)
        before = sorted(os.listdir(folder))
        env = {**os.environ, "DRAVIX_MACHINE_COMMANDS": "1",
               **{name: value.replace("VICTIM", os.path.join(self.dir, "victim")).replace("ELSEWHERE", elsewhere)
                  for name, value in row.env.items()}}
        if row.place == "sticky":
            env["TMPDIR"] = os.path.join(self.dir, "tmp")
        try:
            done = subprocess.run([LAUNCHER, os.path.join(MACHINES, row.machine + ".json"), *arguments],
                                  cwd=self.dir, stdin=None if row.stdin == "pipe" else subprocess.DEVNULL,
                                  stdout=console, stderr=subprocess.PIPE, timeout=RUN_LIMIT, env=env,
                                  preexec_fn=self.preexec(row))
        except PermissionError as error:
            self.skipTest("the launcher cannot be run as another user here: %s" % error)
        finally:
            if console not in (subprocess.PIPE, None):
                console.close()
        out = done.stdout.decode("latin-1") if done.stdout is not None else ""
        if row.console == "file":
            with open(os.path.join(self.dir, "console.txt"), "rb") as console:
                out = console.read().decode("latin-1")
        err = done.stderr.decode("latin-1")
        commands = [line for line in err.splitlines() if line.startswith("command ")]
        messages = "\n".join(line for line in err.splitlines() if not line.startswith("command "))
        self.assertEqual(done.returncode, row.code, out + err)
        if row.expect == "usage":
            self.assertIn("\nUsage: dravix ", out)
            self.assertNotIn("Error:", out)
            self.assertEqual(messages, "")
        elif row.expect is None:
            self.assertNotIn("Error:", out)
            self.assertEqual(messages, "")
        elif row.stream == "out":
            expect = row.expect.replace("FILE", shown or "")
            # The error is a line of its own (after -v's progress line too).
            self.assertIn("\n" + expect + "\n", out)
            self.assertEqual(out.count("Error:"), 1, out)
            self.assertRegex(messages, "^" + row.err + "$")
            self.assertNotIn("Wrote", out)
        else:
            self.assertEqual(messages, row.expect.replace("FILE", shown or ""))
        if not row.done:
            self.assertNotIn("Done", out)
        if row.early:
            self.assertEqual(commands, [], "a location that cannot be written cost device commands")
        if row.link is not None:
            self.checkLink(row, os.path.join(folder, row.target))
        if "DRAVIX_MACHINE_MOVE_FOLDER" in row.env:
            # The folder holds a link to the other folder now, which stays
            # empty; the part file lies in the folder moved aside, emptied.
            self.assertEqual(os.listdir(elsewhere), [])
            folder += ".old"
            parts = [name for name in os.listdir(folder) if name.startswith(row.target + ".part")]
            self.assertEqual(len(parts), 1, os.listdir(folder))
            self.assertEqual(os.path.getsize(os.path.join(folder, parts[0])), 0, "the part file was not emptied")
            before.append(parts[0])
            before.sort()
        if row.taken:
            self.assertEqual(os.readlink(os.path.join(folder, row.target)), os.path.join(self.dir, "victim"))
        elif row.target is not None and not row.written and row.place != "devnode" and \
                row.link not in ("file", "dangling", "pipe", "stdout"):
            with open(os.path.join(folder, row.target), "rb") as kept:
                self.assertEqual(kept.read(), self.content(row))
        self.assertEqual(sorted(os.listdir(folder)), before, "nothing may be left beside the file")
        if row.name == "-f through a linked folder":
            self.assertTrue(zipfile.is_zipfile(os.path.join(self.dir, "adir", "r.zip")))
            self.assertTrue(os.path.islink(os.path.join(self.dir, "linked")))
        if row.written:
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
        if row.console in ("fsize", "file"):
            return open(os.path.join(self.dir, "console.txt"), "wb")
        if row.console == "closed":
            return None
        if row.console == "gone":
            reader, writer = os.pipe()
            os.close(reader)
            return os.fdopen(writer, "wb")
        return subprocess.PIPE

    @staticmethod
    def preexec(row):
        apply = limits(fsize=row.fsize, address=row.address, sigpipe=row.sigpipe)

        def prepare():
            apply()
            if row.stdin == "closed":
                os.close(0)
            if row.console == "closed":
                os.close(1)
            if row.place == "sticky":
                os.setgroups([])
                os.setgid(NOBODY)
                os.setuid(NOBODY)
        return prepare

    def test_table(self):
        ran = 0
        for row in consoleRows() + fileRows() + linkRows() + placeRows() + usageRows() + signalRows():
            with self.subTest(row.name):
                self.fresh(row)
                try:
                    self.run_row(row)
                    ran += 1
                finally:
                    self.clean()
        # Rows skip only for what this machine does not allow: most run.
        self.assertGreater(ran, 20, "most rows were skipped")

    def test_reader_leaving_early(self):
        """`dravix -kvr -txt | head`: the reader's close ends the run
        quietly, by SIGPIPE at its default; when it is ignored, with exit 1
        and the line that standard output failed."""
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
                self.assertEqual(err, CONSOLE + "Broken pipe\n" if ignored else "")
                self.assertEqual(code, 1 if ignored else -signal.SIGPIPE)

    def test_reader_leaving_early_while_a_report_is_made(self):
        """`dravix -kvr -f r -v | head -c 10`: the reader's close ends the
        run by SIGPIPE while the report is gathered, and its part file
        goes with it."""
        self.fresh()
        try:
            run = subprocess.Popen([LAUNCHER, os.path.join(MACHINES, "array8.json"), "-kvr", "-v", "-f", "r"],
                                   cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            run.stdout.read(10)
            run.stdout.close()
            err = run.stderr.read().decode("latin-1")
            run.stderr.close()
            self.assertEqual(run.wait(timeout=RUN_LIMIT), -signal.SIGPIPE, err)
            self.assertEqual(os.listdir(self.dir), [])
        finally:
            self.clean()

    def test_dravesx(self):
        """dravesx writes its report as dravix does: a link is refused before
        esxcli is asked anything; a write that fails leaves the earlier
        file; an esxcli that never started leaves no KVRReportESXi.enc. Its
        answer is read through the descriptor esxcli wrote to: another file
        put at the answer's name (a forged report) is never saved, and left
        as it is. Ended by a signal while esxcli runs (the stand-in esxcli
        sends it, then waits), it ends esxcli too and leaves neither the
        answer file nor a part file, the earlier file kept."""
        if not DRAVESX:
            self.skipTest("no dravesx given (--dravesx)")
        cases = [("over a link", "link", 2, "r.zip could not be written: Is a symbolic link; no report was fetched."),
                 ("with a failed write", "tmpfs", 2,
                  "mnt/r.zip could not be written: write failed: No space left on device; the report was not saved."),
                 ("without esxcli", "noesxcli", 2, "A problem occurred when attempting to generate a report."),
                 ("with its answer replaced before it is read", "forged", 0,
                  "Generating and encoding report... Decoding locally... r.zip saved.")] + \
            [("killed by SIG%s while esxcli runs" % name, "killed " + name, -getattr(signal, "SIG" + name), None)
             for name in ("INT", "TERM", "HUP", "USR1", "PIPE")]
        for name, kind, code, expect in cases:
            with self.subTest(name):
                self.fresh()
                try:
                    self.run_dravesx(kind, code, expect)
                finally:
                    self.clean()

    def run_dravesx(self, kind, code, expect):
        stub = os.path.join(self.dir, "bin")
        os.mkdir(stub)
        # An answer larger than the small tmpfs: a member that does not
        # compress.
        answer = os.path.join(self.dir, "answer.zip")
        with zipfile.ZipFile(answer, "w") as archive:
            archive.writestr("KVRReport.txt", os.urandom(200000))
        forged = os.path.join(self.dir, "forged.zip")
        with zipfile.ZipFile(forged, "w") as archive:
            archive.writestr("KVRReport.txt", "all drives healthy")
        script = 'touch "%s/ran"\nbase64 -w0 "%s"\n' % (stub, answer)
        if kind == "forged":
            # Another user who can write the folder puts their own answer at
            # the name once esxcli has written its own.
            script += 'base64 -w0 "%s" > forged.enc && mv forged.enc KVRReportESXi.enc\n' % forged
        if kind.startswith("killed "):
            script += 'echo $$ > "%s/esxcli.pid"\nkill -%s $PPID\nexec sleep 60\n' % (stub, kind.split()[1])
        if kind != "noesxcli":
            with open(os.path.join(stub, "esxcli"), "w") as esxcli:
                esxcli.write("#!/bin/sh\n" + script)
            os.chmod(os.path.join(stub, "esxcli"), 0o755)
        try:
            self.check_dravesx(kind, code, expect, stub, answer)
        finally:
            if os.path.exists(os.path.join(stub, "esxcli.pid")):
                with open(os.path.join(stub, "esxcli.pid")) as pid:
                    esxcli = int(pid.read())
                try:
                    os.kill(esxcli, signal.SIGKILL)
                    ended = False
                except ProcessLookupError:
                    ended = True
                self.assertTrue(ended, "esxcli still runs")

    def check_dravesx(self, kind, code, expect, stub, answer):
        folder = self.dir
        target = "r.zip"
        if kind == "link":
            with open(os.path.join(self.dir, "victim"), "wb") as precious:
                precious.write(PRECIOUS)
            os.chmod(os.path.join(self.dir, "victim"), 0o600)
            os.symlink("victim", os.path.join(self.dir, target))
        else:
            if kind == "tmpfs":
                folder = self.mount()
                target = "mnt/r.zip"
            with open(os.path.join(self.dir, target), "wb") as earlier:
                earlier.write(EARLIER)
        before = sorted(os.listdir(folder))
        done = subprocess.run([DRAVESX, "--server=192.0.2.10", "--file=" + target], cwd=self.dir,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_LIMIT,
                              env={"PATH": stub + ":/usr/bin:/bin"})
        out = done.stdout.decode("latin-1")
        self.assertEqual(done.returncode, code, out + done.stderr.decode("latin-1"))
        if kind == "forged":
            with open(os.path.join(self.dir, target), "rb") as saved, open(answer, "rb") as genuine:
                self.assertEqual(saved.read(), genuine.read(), "the forged answer was saved")
            # The other's file is theirs: left at the name.
            self.assertTrue(os.path.exists(os.path.join(self.dir, "KVRReportESXi.enc")))
            before.append("KVRReportESXi.enc")
            before.sort()
        elif kind == "link":
            self.assertTrue(os.path.islink(os.path.join(self.dir, target)))
            with open(os.path.join(self.dir, "victim"), "rb") as precious:
                self.assertEqual(precious.read(), PRECIOUS)
            self.assertFalse(os.path.exists(os.path.join(stub, "ran")), "esxcli was asked")
        else:
            with open(os.path.join(self.dir, target), "rb") as kept:
                self.assertEqual(kept.read(), EARLIER)
        if kind not in ("tmpfs", "forged"):
            self.assertFalse(os.path.exists(os.path.join(self.dir, "KVRReportESXi.enc")))
        if kind.startswith("killed "):
            self.assertTrue(os.path.exists(os.path.join(stub, "esxcli.pid")), "esxcli did not run")
        self.assertEqual(sorted(os.listdir(folder)), before, "nothing may be left beside the file")
        if expect is not None:
            self.assertIn("\n" + expect + "\n", out)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    SANITIZED = "--sanitized" in arguments
    arguments = [argument for argument in arguments if argument != "--sanitized"]
    if "--dravesx" in arguments:
        at = arguments.index("--dravesx")
        DRAVESX = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    LAUNCHER, MACHINES = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    unittest.main(argv=[sys.argv[0]], verbosity=2)
