#!/usr/bin/env bash
# Builds fk3-install and its benchmarks in Release and runs every benchmark.
# Each prints FIGURE lines (a figure beside its target); the table at the end
# gathers them. Exit status: 0 every target met, 1 a target missed, 2 a
# benchmark could not run. docs/benchmarks.md says what each one measures;
# the web page's come last (FK3_BENCH_WEB=0 leaves them out).
# FK3_BENCH_CPUS=2,3 runs every benchmark, and all it starts, on those
# processors only (taskset), for a machine that other work shares.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building the program needs, and what the benchmarks need beyond that
# (the anchors' tools among them), each installed only when missing.
scripts/deps.sh build libbenchmark-dev libgtest-dev libvterm-dev coreutils util-linux \
  dosfstools mtools

# The build of the bench preset, in the directory FK3_BENCH_BUILD names (by
# default the preset's own); its output goes to build.log there.
source scripts/lib/quietly.sh
build=${FK3_BENCH_BUILD:-build-bench}
mkdir -p "$build"
: >"$build/build.log"
quietly "$build/build.log" cmake --preset bench -B "$build"
quietly "$build/build.log" cmake --build "$build" --target benchmarks -j"${FK3_JOBS:-$(nproc)}"

results=$(mktemp)
trap 'rm -f "$results"' EXIT
status=0
pin=()
[ -z "${FK3_BENCH_CPUS:-}" ] || pin=(taskset -c "$FK3_BENCH_CPUS")
run() {
  echo "== $(basename "$1")"
  local code=0
  set +o pipefail
  "${pin[@]}" "$@" | tee -a "$results"
  code=${PIPESTATUS[0]}
  set -o pipefail
  if ((code >= 2)); then
    status=2
  elif ((code == 1 && status == 0)); then
    status=1
  fi
}

run "$build/bench/bench_install_directory"
run "$build/bench/bench_install_image"
run "$build/bench/bench_peak_memory"
run "$build/bench/bench_large_directory"
run "$build/bench/bench_terminal_bytes"
run "$build/bench/bench_idle_wake_ups"
run "$build/bench/bench_startup"
run "$build/bench/bench_picture_render"
echo "== bench_copy_file"
"${pin[@]}" "$build/bench/bench_copy_file" --benchmark_min_time=0.2 || status=2
# The web page's figures, in headless Chromium; the script builds the page
# first. FK3_BENCH_WEB=0 leaves them out.
[[ ${FK3_BENCH_WEB:-1} == 0 ]] || run scripts/web-bench.sh

echo
echo "| figure | measured | target | |"
echo "|---|---|---|---|"
grep '^FIGURE' "$results" |
  sed -E 's/^FIGURE ([^ ]+) = ([^ ]+) ([^ ]+) \(target ([^)]*)\) (.*)$/| \1 | \2 \3 | \4 \3 | \5 |/'
grep '^CONTEXT' "$results" |
  sed -E 's/^CONTEXT ([^ ]+) = ([^ ]+) ([^ ]+)$/| \1 | \2 \3 | (context) | |/'
exit "$status"
