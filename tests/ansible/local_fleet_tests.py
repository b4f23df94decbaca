"""The collection's module on a fleet of local hosts, each with a drive C: of
its own: the runs a fleet goes through (every host installed, then none
changed, one damaged host found in check mode and then repaired alone), the
situations the installer's dialogue can meet, and the failures told in
words.

Usage: local_fleet_tests.py FK3_INSTALL SOURCE_DIR
"""

import fcntl
import hashlib
import json
import os
import re
import shutil
import sys
import unittest

sys.dont_write_bytecode = True  # the helpers' bytecode would land in the source tree

from fleet import MANIFEST_SIZE, Fleet, installed_names, options_from, product_bytes

BINARY, SOURCE, UNITTEST_ARGV = options_from(sys.argv)


def digest(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


class FleetTest(unittest.TestCase):
    def setUp(self):
        self.fleet = Fleet(BINARY, SOURCE)
        self.addCleanup(self.fleet.remove)

    def assertInstalled(self, directory):
        self.assertEqual(len(installed_names(directory)), MANIFEST_SIZE, directory)
        for name in installed_names(directory):
            with open(os.path.join(directory, name), "rb") as installed:
                self.assertEqual(installed.read(), product_bytes(self.fleet, name), name)


class RunsOfAFleet(FleetTest):
    """Hosts of every kind of drive, and one whose drive C: is too small."""

    def test_a_fleet_installs_once_then_only_what_was_damaged(self):
        fleet = self.fleet
        directory_c = fleet.drive_directory("plain")
        fleet.add_local("plain", fk3_disk=fleet.sample_disk, fk3_drive_c=directory_c)
        fleet.add_local("image", fk3_disk=fleet.sample_disk,
                        fk3_drive_c=fleet.drive_image("image", 16384, fat=16))
        # Neither drive given: the program's own default drives, its drive
        # C: below this host's data directory.
        data_home = fleet.path("defaults", "data")
        fleet.add_local("defaults", fk3_environment={"XDG_DATA_HOME": data_home})
        # The disk given, drive C: the program's default.
        disk_only_home = fleet.path("disk_only", "data")
        fleet.add_local("disk_only", fk3_disk=fleet.sample_disk,
                        fk3_environment={"XDG_DATA_HOME": disk_only_home})
        # 400 KiB passes the installer's check of the free space and fills
        # up before the last files are in.
        fleet.add_local("small", fk3_disk=fleet.sample_disk,
                        fk3_drive_c=fleet.drive_image("small", 400))
        installed = {"plain": os.path.join(directory_c, "FK3"),
                     "defaults": os.path.join(data_home, "fk3-install", "drive-c", "FK3"),
                     "disk_only": os.path.join(disk_only_home, "fk3-install", "drive-c", "FK3")}
        good = ["defaults", "disk_only", "image", "plain"]

        # Check mode on a new fleet: every host would change, none is written,
        # not even the default drive C: that installing would make.
        checked = fleet.play("--check")
        self.assertEqual(checked.changed_hosts(), sorted(good + ["small"]))
        self.assertEqual(checked.failed_hosts(), [])
        for host in installed.values():
            self.assertFalse(os.path.exists(host), host)
        for home in (data_home, disk_only_home):
            self.assertFalse(os.path.exists(home), home)
        for host in ("plain", "defaults", "disk_only"):
            self.assertEqual(len(checked.result(host)["differing"]), MANIFEST_SIZE, host)
            self.assertEqual({f["status"] for f in checked.result(host)["report"]["files"]},
                             {"missing"}, host)

        # The recap counts a failed task as a failure only; its result says
        # that it changed the host all the same (files were copied).
        first = fleet.play()
        self.assertEqual(first.changed_hosts(), good)
        self.assertEqual(first.failed_hosts(), ["small"])
        self.assertTrue(first.result("small")["changed"])
        for host in good:
            result = first.result(host)
            self.assertEqual(result["exit_status"], 0, result)
            self.assertEqual({f["status"] for f in result["report"]["files"]}, {"copied"})
        for directory in installed.values():
            self.assertInstalled(directory)
        small = first.result("small")
        self.assertRegex(small["msg"], r"^Disk is full at [A-Z0-9-]+\.[A-Z]+; exit status 2, "
                                       r"a copy failed$")
        self.assertEqual(small["report"]["error"]["text"], "Disk is full")
        self.assertIn(small["report"]["error"]["file"], small["msg"])
        self.assertIn("holds", small["stderr"])

        second = fleet.play()
        self.assertEqual(second.changed_hosts(), [])
        self.assertEqual(second.failed_hosts(), ["small"])
        for host in good:
            self.assertEqual(second.result(host)["differing"], [])
            self.assertEqual(second.result(host)["report"]["exit_meaning"],
                             "the installation is intact")
        # What the first run left fills the small drive, so the installer
        # now refuses it on its first screen, in its own words.
        self.assertIn("There is not enough space available on drive C:",
                      second.result("small")["msg"])

        damaged = os.path.join(installed["plain"], "FK.COM")
        with open(damaged, "r+b") as program:
            program.seek(100)
            program.write(b"\xff")
        damaged_digest = digest(damaged)
        stamp = os.stat(damaged).st_mtime_ns

        checked = fleet.play("--check", "--diff", hosts=good)
        self.assertEqual(checked.changed_hosts(), ["plain"])
        result = checked.result("plain")
        self.assertEqual(result["differing"], [{"name": "FK.COM", "status": "differs"}])
        self.assertRegex(result["diff"]["before"], r"(?m)^FK\.COM +differs$")
        self.assertRegex(result["diff"]["after"], r"(?m)^FK\.COM +61440 bytes  sha256 [0-9a-f]{64}$")
        self.assertEqual(result["diff"]["before"].count("\n"), MANIFEST_SIZE)
        self.assertEqual(digest(damaged), damaged_digest)
        self.assertEqual(os.stat(damaged).st_mtime_ns, stamp)

        repaired = fleet.play(hosts=good)
        self.assertEqual(repaired.changed_hosts(), ["plain"])
        self.assertInstalled(installed["plain"])
        self.assertEqual(repaired.result("plain")["report"]["exit_meaning"], "installed")

    def test_reports_are_collected_on_the_controller(self):
        fleet = self.fleet
        fleet.add_local("one", fk3_disk=fleet.sample_disk, fk3_drive_c=fleet.drive_directory("one"))
        fleet.add_local("small", fk3_disk=fleet.sample_disk,
                        fk3_drive_c=fleet.drive_image("small", 400))
        reports = fleet.path("reports")
        os.makedirs(reports)
        fleet.play("-e", "fk3_reports=" + reports)
        with open(os.path.join(reports, "one.json")) as report:
            self.assertEqual(json.load(report)["exit_status"], 0)
        with open(os.path.join(reports, "small.json")) as report:
            self.assertEqual(json.load(report)["exit_status"], 2)


class SituationsOfTheDialogue(FleetTest):
    """Directories the installer asks about, cannot make or refuses, and
    drives the task leaves to the program's defaults: one host each."""

    def test_each_situation(self):
        fleet = self.fleet
        sample = fleet.sample_disk

        def host(name, **variables):
            drive = fleet.drive_directory(name)
            variables.setdefault("fk3_disk", sample)
            fleet.add_local(name, fk3_drive_c=drive, **variables)
            return drive

        asked = host("asked")  # an empty C:\FK3: the question comes, answered Y
        os.makedirs(os.path.join(asked, "FK3"))
        kept = host("kept", fk3_overwrite=False)  # the same, answered N
        os.makedirs(os.path.join(kept, "FK3"))
        partial = host("partial", fk3_overwrite=False)  # part of an installation: not run
        os.makedirs(os.path.join(partial, "FK3"))
        with open(os.path.join(partial, "FK3", "FK.COM"), "wb") as program:
            program.write(b"an older FK.COM")
        braces = host("braces", fk3_directory="C:\\{FK}")  # a brace opens a key name
        # Typed as code page 437, and found again by the verification.
        accented = host("accented", fk3_directory="C:\\ÉTÉ")
        host("nested", fk3_directory="C:\\NO\\FK3")  # its parent is missing
        host("blank", fk3_directory="C:\\MY DIR")
        host("other_drive", fk3_directory="D:\\FK3")
        own_disk = fleet.drive_directory("own_disk")  # no disk given: the program's sample
        fleet.add_local("own_disk", fk3_drive_c=own_disk)
        own_c = fleet.path("own_c", "data")  # no drive C: given: the program's default
        fleet.add_local("own_c", fk3_disk=sample, fk3_environment={"XDG_DATA_HOME": own_c})

        play = fleet.play()
        self.assertEqual(play.changed_hosts(),
                         ["accented", "asked", "braces", "own_c", "own_disk"])
        self.assertInstalled(os.path.join(asked, "FK3"))
        self.assertInstalled(os.path.join(braces, "{FK}"))
        self.assertInstalled(os.path.join(accented, "ÉTÉ"))
        self.assertEqual(
            play.result("accented")["msg"],
            "installed the 36 files into C:\\ÉTÉ (%s)" % os.path.join(accented, "ÉTÉ"))
        self.assertInstalled(os.path.join(own_disk, "FK3"))
        self.assertInstalled(os.path.join(own_c, "fk3-install", "drive-c", "FK3"))
        self.assertEqual(
            play.result("kept")["msg"],
            "C:\\FK3 already exists and overwrite is false: the installer's question \"Do you "
            "wish to install the program in this directory? (Y/N)\" was answered N and nothing "
            "was installed")
        self.assertEqual(installed_names(os.path.join(kept, "FK3")), [])
        self.assertEqual(
            play.result("partial")["msg"],
            "C:\\FK3 holds 1 of the 36 files, 1 of them different from the product disk, and "
            "overwrite is false")
        with open(os.path.join(partial, "FK3", "FK.COM"), "rb") as program:
            self.assertEqual(program.read(), b"an older FK.COM")
        self.assertEqual(
            play.result("nested")["msg"],
            "C:\\NO\\FK3 could not be created: the installer said \"Unable to create directory.  "
            "Please re-enter the target pathname.\"")
        self.assertEqual(
            play.result("blank")["msg"],
            "the installer refused C:\\MY DIR: \"Bad characters in pathname. (/[]|<>+=;,*? "
            "space)  Please re-enter.\"")
        self.assertEqual(play.result("other_drive")["exit_status"], 64)
        self.assertIn("D:", play.result("other_drive")["msg"])

        again = fleet.play(hosts=["accented", "asked", "braces", "own_c", "own_disk"])
        self.assertEqual(again.changed_hosts(), [])
        self.assertEqual(again.failed_hosts(), [])


class FailuresInWords(FleetTest):
    """Each host fails before anything is installed, with a message that
    says why: the program's own where the program said it."""

    CASES = [
        # host, its variables beside a good disk and drive C:, the message
        ("missing_binary", {"fk3_binary": "/nonexistent/fk3-install"},
         r"^binary: /nonexistent/fk3-install: no such program$"),
        ("not_on_path", {"fk3_binary": None, "fk3_environment": {"PATH": "/nonexistent"}},
         r"^fk3-install is not on PATH \(/nonexistent\); install it or give binary$"),
        ("unusable_drive", {"fk3_drive_c": "/nonexistent/c"},
         r"^drive C: /nonexistent/c: no such directory$"),
        ("bad_display", {"fk3_display": "plasma"},
         r"^--display plasma: unknown adapter \(one of mda, .*\)"),
        ("bad_dos_version", {"fk3_dos_version": "eleven"}, r"^--dos-version eleven: "),
        # A program that is not the installer: it ends with 0 and reports nothing.
        ("not_the_program", {"fk3_binary": "/bin/true"},
         r"^/bin/true --verify ended with exit status 0 and wrote no report; binary must be "
         r"fk3-install$"),
        # The product disk itself would pass for an intact installation.
        ("product_disk", {"fk3_directory": "A:\\"},
         r"^--verify A:\\: drive A: holds the product disk"),
        # Another run writes this host's drive C: (this test holds its lock).
        ("locked", {},
         r"^drive C: \S+/locked/c: in use by another run \(process %d\)$" % os.getpid()),
        ("comma", {"fk3_drive_c": "/tmp/c,free=0"},
         r"^drive_c: /tmp/c,free=0 holds a comma, which fk3-install's --drive would read as "
         r"the start of a drive option; give a path without one$"),
        ("control_character", {"fk3_directory": "C:\\FK3\nX"},
         r"^directory: C:\\FK3\nX holds the control character U\+000A, which cannot be typed "
         r"into the installer's field$"),
    ]

    def test_each_failure(self):
        fleet = self.fleet
        for host, variables, _ in self.CASES:
            entry = {"fk3_disk": fleet.sample_disk, "fk3_drive_c": fleet.drive_directory(host)}
            entry.update(variables)
            fleet.add_local(host, **{k: v for k, v in entry.items() if v is not None})
            if variables.get("fk3_binary", "") is None:
                fleet.hosts[host].pop("fk3_binary")
        held = os.open(fleet.path("locked", "c"), os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, held)
        fcntl.flock(held, fcntl.LOCK_EX)
        play = fleet.play()
        self.assertEqual(play.changed_hosts(), [])
        self.assertEqual(play.failed_hosts(), sorted(host for host, _, _ in self.CASES))
        for host, _, message in self.CASES:
            with self.subTest(host=host):
                self.assertRegex(play.result(host)["msg"], re.compile(message, re.DOTALL))
                self.assertEqual(installed_names(fleet.path(host, "c")), [])


if __name__ == "__main__":
    if shutil.which("ansible-playbook") is None:
        print("skipped: ansible-playbook is not installed (Debian's ansible-core)")
        sys.exit(77)
    unittest.main(argv=UNITTEST_ARGV, verbosity=2)
