"""A fleet of managed hosts for the collection's tests, and the playbook runs
made against it.

Each host has its own drive C: (a directory or a disk image in a scratch
directory) and reaches the build's fk3-install. Local hosts are local
connections; the hosts of `namespaces.py` are machines of their own network
stack, reached over SSH. A play is ansible-playbook with the tests' JSON callback,
so each host's task result is read back as the module returned it.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PLAYBOOK = os.path.join(HERE, "install.yml")
MANIFEST_SIZE = 36


class Play:
    """One finished ansible-playbook run."""

    def __init__(self, status, output, errors):
        self.status = status
        self.errors = errors
        try:
            self.document = json.loads(output)
        except ValueError:
            raise AssertionError("ansible-playbook wrote no JSON (exit %d):\n%s\n%s"
                                 % (status, output, errors))

    def results(self):
        """The install task's result on each host it ran on."""
        for task in self.document["tasks"]:
            if task["name"] == "Install FolioKeeperSuite 3":
                return task["hosts"]
        raise AssertionError("the install task did not run:\n%s" % self.errors)

    def result(self, host):
        results = self.results()
        if host not in results:
            raise AssertionError("no install result for %s:\n%s" % (host, self.errors))
        return results[host]

    def changed_hosts(self):
        """The hosts the install task changed, as the recap counts them: a
        failed task counts as a failure, whatever it changed."""
        return sorted(h for h, r in self.results().items()
                      if r.get("changed") and not r.get("failed"))

    def failed_hosts(self):
        return sorted(h for h, r in self.results().items() if r.get("failed"))


class Fleet:
    """The hosts of one test and the scratch directory they live in."""

    def __init__(self, binary, source):
        self.binary = binary
        self.source = source
        self.sample_disk = os.path.join(source, "sample-disk")
        self.scratch = tempfile.mkdtemp(prefix="fk3-ansible-")
        self.hosts = {}
        # The collection is found where the tree holds it, as an installed
        # one would be: ansible_collections/NAMESPACE/NAME.
        collection = os.path.join(self.scratch, "collections", "ansible_collections", "fk3")
        os.makedirs(collection)
        os.symlink(os.path.join(source, "ansible"), os.path.join(collection, "installer"))
        os.makedirs(os.path.join(self.scratch, "home"))

    def remove(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.scratch, *parts)

    def drive_directory(self, host):
        """A fresh directory for `host`'s drive C:."""
        drive = self.path(host, "c")
        os.makedirs(drive)
        return drive

    def drive_image(self, host, kib, fat=None):
        """A fresh FAT image of `kib` KiB for `host`'s drive C:."""
        os.makedirs(self.path(host))
        image = self.path(host, "c.img")
        command = ["mkfs.fat", "-C", image, str(kib)]
        if fat is not None:
            command[1:1] = ["-F", str(fat)]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        return image

    def add_local(self, host, **variables):
        variables.setdefault("ansible_connection", "local")
        variables.setdefault("ansible_python_interpreter", sys.executable)
        variables.setdefault("fk3_binary", self.binary)
        self.hosts[host] = variables

    def play(self, *options, hosts=None):
        """Runs the install playbook on the fleet (or the named hosts)."""
        inventory = self.path("inventory.json")
        with open(inventory, "w") as out:
            json.dump({"fleet": {"hosts": self.hosts}}, out)
        environment = dict(
            os.environ,
            HOME=self.path("home"),
            ANSIBLE_COLLECTIONS_PATH=self.path("collections"),
            ANSIBLE_STDOUT_CALLBACK="fleet_results",
            ANSIBLE_CALLBACK_PLUGINS=os.path.join(HERE, "callback_plugins"),
            ANSIBLE_LOCAL_TEMP=self.path("home", "ansible-local"),
            ANSIBLE_HOST_KEY_CHECKING="False",
            ANSIBLE_NOCOLOR="1",
            ANSIBLE_RETRY_FILES_ENABLED="False",
        )
        command = ["ansible-playbook", "-i", inventory, PLAYBOOK] + list(options)
        if hosts is not None:
            command += ["--limit", ",".join(hosts)]
        run = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=600)
        return Play(run.returncode, run.stdout, run.stderr)


def product_bytes(fleet, name):
    with open(os.path.join(fleet.sample_disk, name), "rb") as product:
        return product.read()


def installed_names(directory):
    return sorted(os.listdir(directory)) if os.path.isdir(directory) else []


def options_from(argv):
    """The test program's two arguments: the fk3-install to drive and the
    source tree; what follows goes to unittest."""
    if len(argv) < 3:
        sys.exit("usage: %s FK3_INSTALL SOURCE_DIR [unittest options]" % argv[0])
    return os.path.abspath(argv[1]), os.path.abspath(argv[2]), [argv[0]] + argv[3:]
