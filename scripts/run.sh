#!/usr/bin/env bash
# Builds fk3-install and runs it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh >&2

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target fk3-install -j"$(nproc)" >&2
exec build/fk3-install "$@"
