#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 20), all at once, from the seed corpus in fuzz/corpus. Exits non-zero when
# any target finds a crash; what it found is kept in build-fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/quietly.sh

seconds=${1:-20}
mkdir -p build-fuzz/artifacts build-fuzz/logs
log=build-fuzz/logs/build.log
: >"$log"
echo "building the fuzz targets in build-fuzz/ (clang)"
quietly "$log" cmake --preset fuzz
quietly "$log" cmake --build --preset fuzz -j"${FK3_JOBS:-$(nproc)}"
pids=()
names=()
for target in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  # Found inputs go to a scratch corpus; the committed seeds stay as they are.
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=fuzz/corpus/${name%_fuzz}
  [ -d "$seeds" ] || seeds=
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/artifacts/"$name"- "$corpus" $seeds \
    >build-fuzz/logs/"$name".log 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: $(grep -o 'Done [0-9]* runs' build-fuzz/logs/"${names[$i]}".log || echo done)"
  else
    echo "fuzz ${names[$i]}: FAILED"
    tail -40 build-fuzz/logs/"${names[$i]}".log
    failed=1
  fi
done
exit $failed
