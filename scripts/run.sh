#!/usr/bin/env bash
# Builds fk3-install and runs it; arguments go to the program. The build says
# one line and shows nothing more unless it fails (its output is kept in
# build/build.log).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/quietly.sh

# Only what building and running need: the tests and benchmarks, and what
# they use, are left out of this build.
scripts/deps.sh build >&2

echo "building fk3-install in build/" >&2
mkdir -p build
log=build/build.log
: >"$log"
quietly "$log" cmake --preset run >&2
quietly "$log" cmake --build --preset run -j"${FK3_JOBS:-$(nproc)}" >&2
exec build/fk3-install "$@"
