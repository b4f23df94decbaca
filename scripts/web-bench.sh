#!/usr/bin/env bash
# Builds the web page and prints its figures (bench/web/page_bench.mjs), as
# the other benchmarks print theirs (FIGURE and CONTEXT lines): the bytes
# fetched by the first screen, fresh loads to the first screen against a
# blank canvas page, a complete installation in headless Chromium, and the
# page's cost while it waits. FK3_PAGE_ROUNDS sets the rounds (default 15).
# Exit status 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh chromium
[[ -d web/node_modules/puppeteer-core ]] || (cd web && npm ci --no-audit --no-fund)
scripts/web.sh --build
node bench/web/page_bench.mjs
