#!/usr/bin/env bash
# Checks the layout of the sources (scripts/format.sh), builds fk3-install with
# warnings as errors and runs every test; then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target for a
# bounded time, the web page's tests in a headless browser, a few whole runs
# under valgrind, and the Debian package: built, checked by lintian, unpacked
# and tried. FK3_JOBS limits the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/format.sh

jobs=${FK3_JOBS:-$(nproc)}
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFK3_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"
tests/package/install_prefix_test.sh build-test

echo "== the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFK3_WERROR=ON \
  -DFK3_SANITIZE=address,undefined -DFK3_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

scripts/fuzz.sh "${FK3_FUZZ_SECONDS:-20}"

echo "== the web page in headless Chromium"
scripts/deps.sh chromium
(cd web && npm ci --no-audit --no-fund)
FK3_JOBS="$jobs" FK3_FONT_TABLE="$PWD/build-test/src/host/picture/font_table.cpp" scripts/web.sh --build
FK3_NATIVE=build-test/fk3-install node --test web/tests/
scripts/valgrind.sh build-test/fk3-install

echo "== the Debian package"
deb=$(FK3_JOBS=$jobs scripts/package.sh build-package)
# Errors fail the run; warnings and notes are shown (none are expected).
lintian --fail-on error --info --pedantic "$deb"
tests/package/package_test.sh "$deb"
