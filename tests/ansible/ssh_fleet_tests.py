"""The collection's module on hosts reached over SSH, each in a network
namespace of its own with its sshd on that namespace's loopback address:
the first run changes every host that can be installed, the second none,
the host whose drive C: is too small fails with the error box's words, and
every host's report comes back to the controller. A machine that cannot
make the hosts (not root, no sshd) skips the test with the reason: exit 77,
which CTest reports as skipped.

Usage: ssh_fleet_tests.py FK3_INSTALL SOURCE_DIR
"""

import json
import os
import sys
import unittest

sys.dont_write_bytecode = True  # the helpers' bytecode would land in the source tree

from fleet import MANIFEST_SIZE, Fleet, installed_names, options_from
from namespaces import NamespaceHosts, unavailable

BINARY, SOURCE, UNITTEST_ARGV = options_from(sys.argv)
SKIPPED = 77


class FleetOverSsh(unittest.TestCase):
    def setUp(self):
        self.fleet = Fleet(BINARY, SOURCE)
        self.addCleanup(self.fleet.remove)
        self.hosts = NamespaceHosts(self.fleet)
        self.addCleanup(self.hosts.close)

    def test_a_fleet_over_ssh_installs_once(self):
        fleet = self.fleet
        plain = fleet.drive_directory("plain")
        self.hosts.add("plain", fk3_disk=fleet.sample_disk, fk3_drive_c=plain)
        self.hosts.add("image", fk3_disk=fleet.sample_disk,
                       fk3_drive_c=fleet.drive_image("image", 16384, fat=16))
        self.hosts.add("small", fk3_disk=fleet.sample_disk,
                       fk3_drive_c=fleet.drive_image("small", 400))
        reports = fleet.path("reports")
        os.makedirs(reports)

        first = fleet.play("-e", "fk3_reports=" + reports)
        self.assertEqual(first.changed_hosts(), ["image", "plain"])
        self.assertEqual(first.failed_hosts(), ["small"])
        self.assertEqual(len(installed_names(os.path.join(plain, "FK3"))), MANIFEST_SIZE)
        self.assertRegex(first.result("small")["msg"], r"^Disk is full at \S+; exit status 2")
        for host, status in (("plain", 0), ("image", 0), ("small", 2)):
            with open(os.path.join(reports, host + ".json")) as report:
                self.assertEqual(json.load(report)["exit_status"], status, host)

        second = fleet.play(hosts=["plain", "image"])
        self.assertEqual(second.changed_hosts(), [])
        self.assertEqual(second.failed_hosts(), [])
        self.assertEqual(second.result("image")["report"]["drives"][1]["kind"], "image")


if __name__ == "__main__":
    reason = unavailable()
    if reason is not None:
        print("skipped: " + reason)
        sys.exit(SKIPPED)
    unittest.main(argv=UNITTEST_ARGV, verbosity=2)
