#!/usr/bin/env bash
# Runs the built program (default build-test/fk3-install) through a few whole
# installations under valgrind's memcheck: a complete one, a full disk, Esc,
# and a disk prompt that never finds its disk. Any memory error or leak, or
# an exit status other than the one expected, fails.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build-test/fk3-install}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0
scenario() {
  local name=$1 expected=$2
  shift 2
  rm -rf "$scratch/c" && mkdir -p "$scratch/c"
  local status=0
  valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    "$program" "$@" --screen "$scratch/screen.txt" >"$scratch/out.txt" 2>"$scratch/err.txt" ||
    status=$?
  if [ "$status" -eq "$expected" ]; then
    echo "valgrind $name: exit $status as expected"
  else
    echo "valgrind $name: exit $status, expected $expected"
    cat "$scratch/err.txt"
    failed=1
  fi
}

a="A=sample-disk,floppy,readonly"
scenario complete 0 --drive "$a" --drive "C=$scratch/c" --keys '{Enter}{Enter}xx'
scenario full-disk 2 --drive "$a" --drive "C=$scratch/c,size=1048576,free=362496" \
  --keys '{Enter}{Enter}xx'
scenario escape 3 --drive "$a" --drive "C=$scratch/c" --keys 'C:\X{Enter}{Esc}'
scenario no-disk 65 --no-disk A --drive "C=$scratch/c" --keys '{Enter}{Enter}xx'
exit $failed
