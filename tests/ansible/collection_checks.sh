#!/usr/bin/env bash
# The collection's own checks, as its users and Ansible's tools see it:
# ansible-doc renders the module's documentation, ansible-galaxy builds and
# installs the collection, and ansible-test's sanity tests pass, those of
# them that run offline. A machine without ansible-core skips the check
# (exit 77) with the reason.
#
# Usage: collection_checks.sh SOURCE_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
for tool in ansible-doc ansible-galaxy ansible-test; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (Debian's ansible-core)"
    exit 77
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/fk3-collection-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home ANSIBLE_NOCOLOR=1
mkdir -p "$HOME"

# Built and installed as a user would, into the user's collections.
ansible-galaxy collection build "$source_dir/ansible" --output-path "$scratch/dist" >/dev/null
ansible-galaxy collection install "$scratch"/dist/fk3-installer-*.tar.gz >/dev/null

doc=$(ansible-doc fk3.installer.fk3_install)
for expected in 'FK3.INSTALLER.FK3_INSTALL' '- disk' '- drive_c' '- directory' \
  'default: C:\FK3' '- overwrite' '- display' '- dos_version' '- binary' \
  'check_mode:' 'support: full' 'RETURN VALUES:' '- report' '- differing'; do
  if ! grep -qF -- "$expected" <<<"$doc"; then
    echo "ansible-doc fk3.installer.fk3_install does not show '$expected':"
    echo "$doc"
    exit 1
  fi
done
ansible-doc --list fk3.installer | grep -q '^fk3\.installer\.fk3_install '

# ansible-test works on a collection where Ansible finds it,
# ansible_collections/NAMESPACE/NAME, and writes its results there.
collection=$scratch/tree/ansible_collections/fk3/installer
mkdir -p "$collection"
cp -r "$source_dir/ansible/." "$collection"
# These sanity tests install their own requirements from PyPI into a
# virtual environment first, which an offline machine cannot; the module's
# documentation, which one of them checks, is rendered above.
needs_pypi=(ansible-doc import pep8 pylint runtime-metadata validate-modules yamllint)
skips=()
for test in "${needs_pypi[@]}"; do skips+=(--skip-test "$test"); done
python=$(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
if ! (cd "$collection" && ansible-test sanity --python "$python" "${skips[@]}" \
  >"$scratch/sanity.log" 2>&1); then
  echo "ansible-test sanity failed:"
  cat "$scratch/sanity.log"
  exit 1
fi
grep -c '^Running sanity test' "$scratch/sanity.log" | sed 's/^/sanity tests run: /'
echo "sanity tests skipped, since they install from PyPI: ${needs_pypi[*]}"
