#!/usr/bin/env bash
# Builds the web page and prints its figures (bench/web/page_bench.mjs):
# transfer size, time to the first complete screen and of a complete
# installation in headless Chromium, and the page's cost while it waits.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh chromium
[[ -d web/node_modules/puppeteer-core ]] || (cd web && npm ci --no-audit --no-fund)
scripts/web.sh --build
node bench/web/page_bench.mjs
