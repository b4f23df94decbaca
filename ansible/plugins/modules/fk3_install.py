#!/usr/bin/python
# Copyright 2026 fk3-install developers. All rights reserved (see COPYING).

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: fk3_install
short_description: Install FolioKeeperSuite 3 with fk3-install
description:
  - Installs the 36 files of FolioKeeperSuite 3 from a product disk into a directory of drive C(C:)
    on the managed host, by running the C(fk3-install) program there with a key script, as a
    person would answer its screens.
  - Idempotent. It first asks C(fk3-install --verify) whether the directory already holds the
    36 files identical to the disk. When it does, nothing runs and the task reports no change.
    Otherwise the installer runs and the task reports a change.
  - In check mode only the verification runs, so the task tells which files would be installed
    (those that differ from the disk or are missing) and writes nothing. In diff mode it shows
    those files.
  - The task's result holds the program's own install report (C(fk3-install --report)). A failed
    installation fails the task with the error box's words and the file it was copying (for
    example C(Disk is full at README.DOC)), with the exit status and its meaning. An unusable
    drive or a bad option fails with the program's own message.
  - The module repeats none of the installer's logic. The program decides what the disk holds,
    what the dialogue asks and what each copy does.
version_added: 0.1.0
author:
  - fk3-install developers
requirements:
  - fk3-install on the managed host (the Debian package, or any build of it)
extends_documentation_fragment:
  - ansible.builtin.action_common_attributes
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
options:
  disk:
    description:
      - The product disk on the managed host. It can be a directory holding the disk's files, a
        floppy disk image or a block device. It goes into drive C(A:) as a write-protected floppy
        disk.
      - When not given, the program's sample disk is used (C(/usr/share/fk3-install/sample-disk)
        in the Debian package).
      - A path with a comma cannot be given, because C(fk3-install --drive) reads a comma as the
        start of a drive option.
    type: path
  drive_c:
    description:
      - Drive C(C:) on the managed host, as a directory or a FAT disk image.
      - When not given, the program's default drive C(C:) is used
        (C(~/.local/share/fk3-install/drive-c) of the user the task runs as, or the same below
        C($XDG_DATA_HOME)). The program creates it when it is missing and the installer runs;
        check mode leaves it missing and reports every file as missing.
      - A path with a comma cannot be given, for the same reason as I(disk).
    type: path
  directory:
    description:
      - The directory to install into, as a DOS path on drive C(C:).
      - It is typed into the installer's field as given, so the installer checks it. It refuses
        bad characters, another drive or one that is too small, and the task then fails with the
        installer's message.
    type: str
    default: C:\FK3
  overwrite:
    description:
      - Whether an existing directory may be installed into. The installer then asks "Do you wish
        to install the program in this directory? (Y/N)" and the module answers Y.
      - With C(false), a directory that already holds files of the installation fails the task
        without running the installer. So does a directory that exists and holds none of them, where
        the installer's question is answered N and nothing is installed.
    type: bool
    default: true
  display:
    description:
      - The display adapter of the emulated PC, passed to C(fk3-install --display) (for example
        C(vga), C(ega), C(mda)). The program refuses a name it does not know.
    type: str
  dos_version:
    description:
      - The DOS version the emulated PC reports, passed to C(fk3-install --dos-version) (for
        example C(3.3)).
    type: str
  binary:
    description:
      - The C(fk3-install) program to run. When not given, the one on the managed host's C(PATH).
    type: path
notes:
  - Two runs that would write the same drive at the same time are refused by the program (its
    drives are locked while it runs); the second task fails with the program's message, which
    names the run that holds the drive.
"""

EXAMPLES = r"""
- name: Install FolioKeeperSuite 3 from the packaged sample disk into the default drive C
  fk3.installer.fk3_install:

- name: Install from a floppy image on a read-only share into C:\APPS\FK3 of a disk image
  fk3.installer.fk3_install:
    disk: /srv/media/fk3-disk1.img
    drive_c: /var/lib/dos/c.img
    directory: C:\APPS\FK3
  register: fk3

- name: Keep every host's install report
  ansible.builtin.copy:
    content: "{{ fk3.report | to_nice_json }}"
    dest: "/var/log/fk3-install-report.json"
    mode: "0644"

- name: Install, but never into a directory that is there already (the task fails there)
  fk3.installer.fk3_install:
    drive_c: /home/dos/c
    overwrite: false
"""

RETURN = r"""
report:
  description:
    - The program's report of the run that decided the task, as C(fk3-install --report) writes it
      (format 1). That is the installation's report when the installer ran, or the
      verification's when nothing needed installing, in check mode, and when the task was refused
      before the installer ran.
    - Its C(files) list the 36 manifest files in manifest order. After an installation each
      C(status) is C(copied), C(failed), C(removed) or C(not reached). After a verification it is
      C(same), C(differs) or C(missing).
  returned: when the program ran far enough to write one
  type: dict
  sample:
    format: 1
    program: {version: 0.1.0}
    exit_status: 0
    exit_meaning: installed
    started: "2025-03-01T09:30:12Z"
    ended: "2025-03-01T09:30:13Z"
    drives:
      - {letter: A, host_path: /usr/share/fk3-install/sample-disk, kind: directory}
      - {letter: C, host_path: /home/dos/c, kind: directory}
    target: {dos_path: C:\FK3, host_path: /home/dos/c/FK3}
    error: null
    files:
      - name: FK.COM
        host_path: /home/dos/c/FK3/FK.COM
        size: 61440
        sha256: 99d62833c7d04287a759a537a764a0644a639e21c145830af3ba6e915ac89b56
        status: copied
        error: null
differing:
  description: The manifest files that differed from the product disk or were missing before the
    task, each with its verification status (C(differs) or C(missing)), in manifest order.
  returned: when the verification ran
  type: list
  elements: dict
  sample: [{name: FK.COM, status: differs}, {name: README.DOC, status: missing}]
exit_status:
  description: The exit status of the program's last run (the installer's, or the verification's
    when nothing was installed).
  returned: when the program ran
  type: int
  sample: 2
exit_meaning:
  description: What that exit status means, in the program's words.
  returned: when the program wrote a report
  type: str
  sample: a copy failed
stderr:
  description: What the program wrote on standard error in its last run. After a failed copy it
    says what the directory holds now.
  returned: when the program ran
  type: str
  sample: |
    fk3-install: The copy of README.DOC failed: Disk is full.
    fk3-install: C:\FK3 (/home/dos/c/FK3) holds 35 of the 36 files; README.DOC was removed.
"""

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.fk3.installer.plugins.module_utils.fk3_dialogue import (
    UntypableDirectory, install_keys, why_stopped)
from ansible_collections.fk3.installer.plugins.module_utils.fk3_program import (
    COPY_FAILED, DIFFERS, INSTALLED, KEYS_RAN_OUT, Program, ProgramRefused)

SAME = "same"
DIFFERENT = "differs"
MISSING = "missing"
NOT_REACHED = "not reached"

ARGUMENTS = dict(
    disk=dict(type="path"),
    drive_c=dict(type="path"),
    directory=dict(type="str", default="C:\\FK3"),
    overwrite=dict(type="bool", default=True),
    display=dict(type="str"),
    dos_version=dict(type="str"),
    binary=dict(type="path"),
)


def find_binary(module):
    binary = module.params["binary"]
    if binary is None:
        found = module.get_bin_path("fk3-install")
        if found is None:
            raise ProgramRefused(
                "fk3-install is not on PATH (%s); install it or give binary"
                % os.environ.get("PATH", ""))
        return found
    if not os.path.isfile(binary):
        raise ProgramRefused("binary: %s: no such program" % binary)
    if not os.access(binary, os.X_OK):
        raise ProgramRefused("binary: %s: not executable" % binary)
    return binary


def shared_options(params):
    options = []
    if params["display"] is not None:
        options += ["--display", params["display"]]
    if params["dos_version"] is not None:
        options += ["--dos-version", params["dos_version"]]
    return options


def file_listing(report, as_found):
    """One line per manifest file: the product file as the disk holds it,
    or, `as_found`, what the verification found where that differs. Diff
    mode compares the two, so its lines are the files the task installs."""
    lines = []
    for entry in report["files"]:
        if as_found and entry["status"] != SAME:
            line = "%-12s %s" % (entry["name"], entry["status"])
        else:
            line = "%-12s %7s bytes  sha256 %s" % (entry["name"], entry["size"], entry["sha256"])
        lines.append(line + "\n")
    return "".join(lines)


def file_diff(report):
    target = report.get("target") or {}
    place = target.get("dos_path", "")
    if target.get("host_path"):
        place += " (%s)" % target["host_path"]
    return dict(before_header=place, after_header="the product disk",
                before=file_listing(report, as_found=True),
                after=file_listing(report, as_found=False))


def failed_copy(run):
    error = run.report["error"]
    return "%s at %s; exit status %d, %s" % (error["text"], error["file"], run.status, run.meaning)


def something_written(report):
    if report is None:
        return False
    return any(entry["status"] != NOT_REACHED for entry in report["files"])


def install(module, program, directory, result):
    try:
        program.make_default_drive_c()
    except ProgramRefused as refused:
        result.update(refused.run.facts())
        module.fail_json(msg=str(refused), **result)
    run = program.run(["--keys", install_keys(directory, module.params["overwrite"])],
                      screens=True)
    result.update(run.facts())
    if run.report is not None:
        result["report"] = run.report
    if run.status == INSTALLED:
        target = run.report["target"]
        module.exit_json(msg="installed the %d files into %s (%s)" % (
            len(run.report["files"]), target["dos_path"], target["host_path"]), **result)
    result["changed"] = something_written(run.report)
    if run.status == COPY_FAILED and run.report is not None:
        message = failed_copy(run)
    elif run.status == KEYS_RAN_OUT:
        message = why_stopped(run.storyboard, directory) or run.said
    else:
        message = run.said or "fk3-install ended with exit status %d" % run.status
    module.fail_json(msg=message, **result)


def prepared_program(module, result):
    """The program with the task's drives and options, or the task failed
    in words before anything ran."""
    params = module.params
    try:
        install_keys(params["directory"], params["overwrite"])
        program = Program(module, find_binary(module), shared_options(params))
        program.set_drives(params["disk"], params["drive_c"])
        return program
    except UntypableDirectory as refused:
        module.fail_json(msg="directory: %s %s" % (params["directory"], refused), **result)
    except ProgramRefused as refused:
        if refused.run is not None:
            result.update(refused.run.facts())
        module.fail_json(msg=str(refused), **result)


def differing_files(module, program, directory, result):
    """What the verification found to install; the task ends here when it
    found nothing, or when overwrite forbids what it would take."""
    verification = program.run(["--verify", directory])
    result.update(verification.facts())
    if verification.report is not None:
        result["report"] = verification.report
    if verification.status not in (INSTALLED, DIFFERS):
        module.fail_json(msg=verification.said or "fk3-install --verify ended with exit status %d"
                         % verification.status, **result)
    if verification.report is None:
        # A program that ends with 0 or 1 and writes no report is not the
        # installer (or one too old for --verify): nothing it said can be
        # taken for an installation found intact or not.
        module.fail_json(msg="%s --verify ended with exit status %d and wrote no report; binary "
                         "must be fk3-install" % (program.binary, verification.status), **result)

    files = verification.report["files"]
    place = (verification.report.get("target") or {}).get("dos_path") or directory
    differing = [dict(name=entry["name"], status=entry["status"])
                 for entry in files if entry["status"] != SAME]
    result["differing"] = differing
    if not differing:
        module.exit_json(msg="%s holds the %d files of the product disk" % (place, len(files)),
                         **result)
    present = [entry for entry in files if entry["status"] != MISSING]
    if present and not module.params["overwrite"]:
        different = [entry for entry in present if entry["status"] == DIFFERENT]
        module.fail_json(msg="%s holds %d of the %d files, %d of them different from the product "
                         "disk, and overwrite is false" % (
                             place, len(present), len(files), len(different)), **result)
    return place, differing


def main():
    module = AnsibleModule(argument_spec=ARGUMENTS, supports_check_mode=True)
    directory = module.params["directory"]
    result = dict(changed=False)
    program = prepared_program(module, result)
    place, differing = differing_files(module, program, directory, result)

    result["changed"] = True
    if module._diff:
        result["diff"] = file_diff(result["report"])
    if module.check_mode:
        total = len(result["report"]["files"])
        module.exit_json(msg="would install the %d files into %s, where %d of them differ or are "
                         "missing" % (total, place, len(differing)), **result)
    install(module, program, directory, result)


if __name__ == "__main__":
    main()
