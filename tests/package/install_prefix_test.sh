#!/usr/bin/env bash
# Installs a build with `cmake --install --prefix` into a scratch prefix and
# checks that the installed program, run from another directory, installs
# from the sample disk installed beside it rather than the source tree's.
# Usage: tests/package/install_prefix_test.sh BUILD_DIR
set -euo pipefail

build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
for f in bin/fk3-install share/man/man1/fk3-install.1 share/bash-completion/completions/fk3-install \
  share/zsh/vendor-completions/_fk3-install share/fk3-install/sample-disk/FK.COM \
  share/doc/fk3-install/usage.md share/doc/fk3-install/web.md; do
  [ -e "$prefix/$f" ] || {
    echo "FAIL: cmake --install left no $f"
    failures=$((failures + 1))
  }
done

echo "installed copy" >>"$prefix/share/fk3-install/sample-disk/README.DOC"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
status=0
XDG_DATA_HOME=$scratch/data "$prefix/bin/fk3-install" --keys '{Enter}{Enter}{Enter}{Enter}' \
  >/dev/null 2>"$scratch/err.txt" || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: the installed program exited $status: $(cat "$scratch/err.txt")"
  failures=$((failures + 1))
elif ! diff -r "$prefix/share/fk3-install/sample-disk" "$scratch/data/fk3-install/drive-c/FK3" >/dev/null; then
  echo "FAIL: the installed program did not install from the sample disk beside it"
  failures=$((failures + 1))
else
  echo "ok: cmake --install --prefix: the program installs from its own sample disk"
fi
((failures == 0)) || exit 1
