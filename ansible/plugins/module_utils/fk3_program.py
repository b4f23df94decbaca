# How the module reaches fk3-install on the managed host: the command line it
# builds, the runs it makes and the reports it reads back. The program
# decides everything about an installation (what is on its drives, what the
# dialogue asks, what a copy does); this file only speaks its documented
# interface: the options, the exit statuses, the JSON report of --report and
# the storyboard file names of --screens.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import io
import json
import os
import re
import tempfile

PRODUCT_DRIVE = "A"
TARGET_DRIVE = "C"

# The exit statuses the module tells apart (the program's manual lists them).
INSTALLED = 0
DIFFERS = 1  # with --verify
COPY_FAILED = 2
KEYS_RAN_OUT = 65

# The program starts each line it writes to standard error with its name.
_OWN_LINE = re.compile(r"^fk3-install: ")
# A storyboard file: NNN-NAME.EXT, NAME the screen shown.
_STORYBOARD_FILE = re.compile(r"^(\d{3})-([a-z-]+)\.txt$")


class ProgramRefused(Exception):
    """The module cannot run the program as asked: a message in words, and
    the run that says so, where there was one."""

    def __init__(self, message, run=None):
        super(ProgramRefused, self).__init__(message)
        self.run = run


class Run(object):
    """One finished run of the program."""

    def __init__(self, status, stdout, stderr, report, screens):
        self.status = status
        self.stdout = stdout
        self.stderr = stderr
        self.report = report  # the --report object, or None when none was written
        self.storyboard = screens  # (name, text lines) of each screen waited at, in order

    @property
    def said(self):
        """What the program said on standard error, in its own words."""
        return "\n".join(_OWN_LINE.sub("", line) for line in self.stderr.splitlines() if line)

    @property
    def meaning(self):
        if self.report is not None:
            return self.report.get("exit_meaning")
        return None

    def facts(self):
        """The keys a task's result carries about this run."""
        facts = {"exit_status": self.status, "stderr": self.stderr}
        if self.meaning is not None:
            facts["exit_meaning"] = self.meaning
        return facts


def drive_option(letter, path, options, what):
    """`--drive` for one drive. The program takes everything after the
    first comma as drive options, so a path with a comma would pass a piece
    of itself as one (a drive made writable or given a size): such a path is
    refused, since the program has no way to quote it."""
    if "," in path:
        raise ProgramRefused(
            "%s: %s holds a comma, which fk3-install's --drive would read as the start of "
            "a drive option; give a path without one" % (what, path))
    return ["--drive", "%s=%s%s" % (letter, path, options)]


class Program(object):
    """fk3-install as one task uses it: the binary, the drives and the
    options every run of the task shares."""

    def __init__(self, module, binary, shared_options):
        self.module = module
        self.binary = binary
        self.drives = []
        self.shared_options = shared_options
        self.scratch = tempfile.mkdtemp(prefix="fk3-install-", dir=module.tmpdir)
        self.runs = 0

    def set_drives(self, disk, drive_c):
        """Maps the product disk to A: (a write-protected floppy drive, as the
        program's own sample disk is) and drive C:. Where the task names only
        one of them, the other is the program's default, asked of the program
        itself. Where it names neither, the program's defaults apply."""
        if disk is None and drive_c is None:
            self.drives = []
            return
        if disk is None or drive_c is None:
            defaults = self.default_drives(need_product=disk is None)
            disk = disk if disk is not None else defaults[PRODUCT_DRIVE]
            drive_c = drive_c if drive_c is not None else defaults[TARGET_DRIVE]
        self.drives = (drive_option(PRODUCT_DRIVE, disk, ",floppy,readonly", "disk") +
                       drive_option(TARGET_DRIVE, drive_c, "", "drive_c"))

    def default_drives(self, need_product):
        """The host paths of the program's default drives, from the report of
        a verification on them (which writes nothing but the default drive C:
        the program makes when it is missing). When only the product disk is
        wanted, that drive C: is made in the module's scratch directory
        instead of the user's data directory."""
        environment = {}
        if need_product:
            environment["XDG_DATA_HOME"] = os.path.join(self.scratch, "default-drives")
        run = self.run(["--verify", TARGET_DRIVE + ":\\"], drives=[], environment=environment)
        if run.status not in (INSTALLED, DIFFERS) or run.report is None:
            raise ProgramRefused(run.said or "fk3-install could not set up its default drives", run)
        paths = dict((drive["letter"], drive["host_path"]) for drive in run.report["drives"])
        for letter in (PRODUCT_DRIVE, TARGET_DRIVE):
            if paths.get(letter) is None:
                raise ProgramRefused("fk3-install has no default drive %s:" % letter, run)
        return paths

    def run(self, arguments, drives=None, environment=None, screens=False):
        """Runs the program with the task's drives and options and these
        arguments, with a report (and, when asked, a storyboard) in the
        scratch directory. Arguments go to the program as a list, never
        through a shell."""
        self.runs += 1
        report_path = os.path.join(self.scratch, "report-%d.json" % self.runs)
        command = [self.binary]
        command += self.drives if drives is None else drives
        command += self.shared_options + arguments + ["--report", report_path]
        screens_dir = None
        if screens:
            screens_dir = os.path.join(self.scratch, "screens-%d" % self.runs)
            command += ["--screens", screens_dir]
        status, stdout, stderr = self.module.run_command(
            command, environ_update=environment or {}, check_rc=False)
        return Run(status, stdout, stderr, _read_report(report_path), _storyboard(screens_dir))


def _read_report(path):
    # The program writes its report whole or not at all (renamed into place),
    # and writes none for a command line it refuses.
    try:
        with open(path) as report:
            return json.load(report)
    except (IOError, OSError):
        return None


def _storyboard(directory):
    # Text screens (the default format) are 25 lines of UTF-8.
    if directory is None or not os.path.isdir(directory):
        return []
    screens = []
    for entry in sorted(os.listdir(directory)):
        match = _STORYBOARD_FILE.match(entry)
        if match:
            with io.open(os.path.join(directory, entry), encoding="utf-8", errors="replace") as screen:
                screens.append((match.group(2), screen.read().splitlines()))
    return screens
