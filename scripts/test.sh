#!/usr/bin/env bash
# Checks the layout of the sources (scripts/format.sh), builds fk3-install with
# warnings as errors and runs every test and clang-tidy; then the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target for a
# bounded time, the web page's tests in a headless browser, a few whole runs
# under valgrind, and the Debian package: built, checked by lintian, unpacked
# and tried. FK3_JOBS limits the parallel jobs (default: every core),
# FK3_FUZZ_SECONDS the time of each fuzz target (default 20).
#
# It reads as a report: a heading per stage, what the stage found (a test
# suite's failures in full and its count; a build's errors), its time, and at
# the end the stages that passed and failed and one line with their count.
# Every stage runs, except one whose build failed before it; the full output
# of each is kept in build-logs/STAGE.log. The exit status is 1 when any
# stage failed.
#   scripts/test.sh [STAGE...]
# runs only the stages named (in their own order), for instance
# `scripts/test.sh build tests tidy`; a stage named without the one it needs
# takes that one's build as it is.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/quietly.sh

jobs=${FK3_JOBS:-$(nproc)}
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"

stages=(packages format build tests tidy install sanitize-build sanitize-tests fuzz web valgrind
  package)
wanted=("$@")
passed=()
failed=()
skipped=()
began=$SECONDS

duration() {
  local seconds=$1
  if ((seconds >= 60)); then
    printf '%dm %02ds' $((seconds / 60)) $((seconds % 60))
  else
    printf '%ds' "$seconds"
  fi
}

contains() {
  local needle=$1 item
  shift
  for item in "$@"; do [[ $item == "$needle" ]] && return 0; done
  return 1
}

for name in "${wanted[@]}"; do
  contains "$name" "${stages[@]}" || {
    echo "usage: scripts/test.sh [STAGE...]; the stages: ${stages[*]}" >&2
    exit 64
  }
done

# stage NAME NEEDS TITLE FUNCTION: runs FUNCTION as the stage NAME, unless a
# stage it needs (NEEDS, space-separated, or -) failed or was skipped. The
# function prints only what a person should read and sends the rest to $log.
stage() {
  local name=$1 needs=$2 title=$3 run=$4 need
  ((${#wanted[@]} == 0)) || contains "$name" "${wanted[@]}" || return 0
  printf '\n== %s: %s\n' "$name" "$title"
  for need in $needs; do
    [[ $need == - ]] && continue
    if contains "$need" "${failed[@]}" "${skipped[@]}"; then
      echo "-- $name: skipped, as $need did not pass"
      skipped+=("$name")
      return
    fi
  done
  log=$logs/$name.log
  local start=$SECONDS status=0
  "$run" || status=$?
  local took
  took=$(duration $((SECONDS - start)))
  if ((status == 0)); then
    echo "-- $name: passed ($took)"
    passed+=("$name")
  else
    echo "-- $name: FAILED ($took; exit status $status; the whole output is in $log)"
    failed+=("$name")
  fi
}

# ctest over a build with a test preset, condensed: the tests that failed,
# with their output, and the count.
suite() {
  ctest --preset "$1" -j"$jobs" >"$log" 2>&1
  awk -f scripts/lib/ctest_summary.awk "$log"
}

# apt-get's own output goes to the log; the line that names what was
# missing stays.
packages() {
  quietly "$log" scripts/deps.sh || return
  grep '^installing: ' "$log" || echo "every package is there"
}

format() {
  scripts/format.sh
}

build() {
  echo "build-test: the program, the tests and the benchmarks, warnings as errors"
  quietly "$log" cmake --preset test && quietly "$log" cmake --build --preset test -j"$jobs"
}

tests() {
  suite test
}

# clang-tidy over every source of the tree that build-test compiles (not the
# sources it generates, nor the layer cases that must not compile), with the
# checks of .clang-tidy.
tidy() {
  local files=("^$PWD/(src|tests|bench|web)/")
  run-clang-tidy -p build-test -j"$jobs" -quiet "${files[@]}" >"$log" 2>&1
  local status=$?
  local findings
  findings=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E ': (warning|error): ' | sort -u)
  if [[ -n $findings ]]; then
    printf '%s\n' "$findings"
    echo "$(printf '%s\n' "$findings" | wc -l) findings"
  elif ((status == 0)); then
    echo "$(grep -cE "\"file\": \"$PWD/(src|tests|bench|web)/" build-test/compile_commands.json) sources, no finding"
  else
    tail -n 40 "$log"
  fi
  return "$status"
}

install_prefix() {
  tests/package/install_prefix_test.sh build-test
}

sanitize_build() {
  echo "build-sanitize: the tests, with -fsanitize=address,undefined"
  quietly "$log" cmake --preset sanitize && quietly "$log" cmake --build --preset sanitize -j"$jobs"
}

sanitize_tests() {
  suite sanitize
}

fuzz() {
  scripts/fuzz.sh "${FK3_FUZZ_SECONDS:-20}"
}

# The page's tests, with node's test runner; its own count closes the stage.
web() {
  local tables=$PWD/build-test/src/host/picture/font_table.cpp
  quietly "$log" scripts/deps.sh chromium &&
    quietly "$log" bash -c 'cd web && npm ci --no-audit --no-fund' &&
    quietly "$log" env FK3_JOBS="$jobs" FK3_WERROR=ON FK3_FONT_TABLE="$tables" \
      scripts/web.sh --build || return
  local out=$logs/web-tests.log status=0
  FK3_NATIVE=build-test/fk3-install node --test --test-reporter=tap web/tests/ >"$out" 2>&1 ||
    status=$?
  local total fails
  total=$(sed -nE 's/^# tests ([0-9]+)$/\1/p' "$out")
  fails=$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$out")
  if ((status != 0)); then cat "$out"; fi
  if [[ -n $total && ${fails:-0} == 0 ]]; then
    echo "$total browser tests, all passed"
  elif [[ -n $total ]]; then
    echo "$total browser tests, $fails of them failed"
  else
    echo "node's test runner printed no count"
    status=1
  fi
  return "$status"
}

valgrind_runs() {
  scripts/valgrind.sh build-test/fk3-install
}

package() {
  quietly "$log" env FK3_JOBS="$jobs" scripts/package.sh build-package || return
  # The script ends by printing the package's path.
  local deb
  deb=$(tail -n 1 "$log")
  echo "built $deb"
  # Errors fail the run; warnings and notes are shown (none are expected).
  lintian --fail-on error --info --pedantic "$deb" || return
  local out=$logs/package-test.log status=0
  tests/package/package_test.sh "$deb" >"$out" 2>&1 || status=$?
  grep -v '^ok' "$out"
  echo "$(grep -c '^ok' "$out") checks of the installed package passed"
  return "$status"
}

stage packages - "the Debian packages the tests use" packages
stage format - "the sources as .clang-format lays them out" format
stage build - "the program and its tests" build
stage tests build "every test (ctest)" tests
stage tidy build "clang-tidy with the checks of .clang-tidy" tidy
stage install build "cmake --install into a prefix, and a run from there" install_prefix
stage sanitize-build - "the tests under AddressSanitizer and UndefinedBehaviorSanitizer" sanitize_build
stage sanitize-tests sanitize-build "every test, with the sanitizers watching" sanitize_tests
stage fuzz - "each fuzz target for ${FK3_FUZZ_SECONDS:-20} s" fuzz
stage web build "the web page in headless Chromium" web
stage valgrind build "whole runs under valgrind" valgrind_runs
stage package - "the Debian package: built, checked by lintian, installed and tried" package

printf '\n== %s\n' "$(duration $((SECONDS - began))) in all"
echo "passed: ${passed[*]:-none}"
((${#failed[@]} == 0)) || echo "failed: ${failed[*]}"
((${#skipped[@]} == 0)) || echo "skipped: ${skipped[*]}"
verdict="stages: ${#passed[@]} passed, ${#failed[@]} failed"
((${#skipped[@]} == 0)) || verdict+=", ${#skipped[@]} skipped"
echo "$verdict"
((${#failed[@]} == 0 && ${#skipped[@]} == 0))
