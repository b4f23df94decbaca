"""Managed hosts that are machines of their own network stack: each a
network namespace whose sshd listens on the namespace's loopback address,
reached over SSH as a real fleet is (key authentication, the module copied
over and run by the remote Python). They share the file system with the
controller, so each host's drive C: is still a directory of its own in the
fleet's scratch directory.

Making namespaces and running sshd take root; `unavailable()` says why a
machine cannot, so that the test is skipped with the reason.
"""

import os
import shutil
import subprocess
import sys
import time

from fleet import HERE

SSHD = "/usr/sbin/sshd"
RELAY = os.path.join(HERE, "netns_relay.py")
LOOPBACK = "127.0.0.1"
SSH_PORT = 22
# sshd refuses to start without its privilege separation directory, which
# its service makes at boot.
PRIVILEGE_SEPARATION = "/run/sshd"


def unavailable():
    """Why this machine cannot run the hosts, or None."""
    if os.geteuid() != 0:
        return "network namespaces and sshd need root, and this run is uid %d" % os.geteuid()
    for program, package in (("ansible-playbook", "ansible-core"), (SSHD, "openssh-server"), ("ssh", "openssh-client"),
                             ("ssh-keygen", "openssh-client"), ("ip", "iproute2")):
        if shutil.which(program) is None:
            return "%s is not installed (Debian's %s)" % (program, package)
    probe = "fk3-ansible-probe-%d" % os.getpid()
    made = subprocess.run(["ip", "netns", "add", probe], capture_output=True, text=True)
    if made.returncode != 0:
        return "this machine cannot make a network namespace: %s" % made.stderr.strip()
    subprocess.run(["ip", "netns", "del", probe], check=True)
    return None


class NamespaceHosts:
    """The namespace hosts of one fleet; `close()` ends their sshd and
    removes their namespaces."""

    def __init__(self, fleet):
        self.fleet = fleet
        self.keys = fleet.path("ssh")
        os.makedirs(self.keys)
        for key in ("host_key", "client_key"):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "fk3-ansible",
                            "-f", os.path.join(self.keys, key)], check=True)
        shutil.copy(os.path.join(self.keys, "client_key.pub"),
                    os.path.join(self.keys, "authorized_keys"))
        self.config = os.path.join(self.keys, "sshd_config")
        with open(self.config, "w") as config:
            config.write("\n".join([
                "ListenAddress %s" % LOOPBACK,
                "Port %d" % SSH_PORT,
                "HostKey %s" % os.path.join(self.keys, "host_key"),
                "AuthorizedKeysFile %s" % os.path.join(self.keys, "authorized_keys"),
                "PidFile none",
                # The keys live in a scratch directory under /tmp, whose
                # modes sshd's strict checks are not meant for.
                "StrictModes no",
                "UsePAM no",
                "PasswordAuthentication no",
                "KbdInteractiveAuthentication no",
                "PermitRootLogin prohibit-password",
                "Subsystem sftp internal-sftp",
                "LogLevel ERROR",
                "",
            ]))
        if not os.path.isdir(PRIVILEGE_SEPARATION):
            os.makedirs(PRIVILEGE_SEPARATION, mode=0o755)
        self.namespaces = []
        self.daemons = []

    def add(self, host, **variables):
        """A host `host` in a new namespace, in the fleet's inventory."""
        namespace = "fk3-ansible-%d-%s" % (os.getpid(), host)
        subprocess.run(["ip", "netns", "add", namespace], check=True)
        self.namespaces.append(namespace)
        subprocess.run(["ip", "-n", namespace, "link", "set", "lo", "up"], check=True)
        log = open(self.fleet.path("ssh", host + ".log"), "w")
        self.daemons.append(subprocess.Popen(
            ["ip", "netns", "exec", namespace, SSHD, "-D", "-e", "-f", self.config],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        log.close()
        self._wait_for_sshd(namespace)
        proxy = "ip netns exec %s %s %s %s %d" % (namespace, sys.executable, RELAY, LOOPBACK,
                                                  SSH_PORT)
        self.fleet.add_local(
            host,
            ansible_connection="ssh",
            # The name keys the SSH client's connection; the proxy decides
            # where it goes.
            ansible_host=namespace,
            ansible_user="root",
            ansible_ssh_private_key_file=os.path.join(self.keys, "client_key"),
            ansible_ssh_args="-o ControlMaster=no -o ControlPath=none",
            ansible_ssh_common_args=("-o ProxyCommand='%s' -o StrictHostKeyChecking=no "
                                     "-o UserKnownHostsFile=/dev/null" % proxy),
            ansible_pipelining=True,
            **variables)

    def _wait_for_sshd(self, namespace):
        script = ("import socket,sys\ntry:\n socket.create_connection(('%s', %d), 1).close()\n"
                  "except OSError:\n sys.exit(1)\n" % (LOOPBACK, SSH_PORT))
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.daemons[-1].poll() is not None:
                raise AssertionError("sshd in %s ended at once (see the fleet's ssh/*.log)"
                                     % namespace)
            probe = subprocess.run(["ip", "netns", "exec", namespace, sys.executable, "-c",
                                    script])
            if probe.returncode == 0:
                return
            time.sleep(0.05)
        raise AssertionError("sshd in %s does not listen on %s:%d" % (namespace, LOOPBACK,
                                                                       SSH_PORT))

    def close(self):
        for daemon in self.daemons:
            daemon.terminate()
        for daemon in self.daemons:
            try:
                daemon.wait(timeout=10)
            except subprocess.TimeoutExpired:
                daemon.kill()
                daemon.wait()
        for namespace in self.namespaces:
            subprocess.run(["ip", "netns", "del", namespace])
