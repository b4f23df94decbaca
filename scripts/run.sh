#!/usr/bin/env bash
# Builds fk3-install and runs it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what building and running need: the tests and benchmarks, and what
# they use, are left out of this build.
scripts/deps.sh build >&2

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFK3_TESTS=OFF -DFK3_BENCH=OFF >/dev/null
cmake --build build --target fk3-install -j"${FK3_JOBS:-$(nproc)}" >&2
exec build/fk3-install "$@"
