#!/usr/bin/env bash
# Builds the installer's web page into build-web/site and serves it on
# localhost with Python's web server.
#   scripts/web.sh [--build] [--port N]
#     --build    only build the page
#     --port N   serve on port N (default 8000)
# The page is the program compiled to WebAssembly by Debian's emscripten, the
# glyph tables made by a native build of their generator, and the zip writer
# from the npm registry as web/package-lock.json pins it. FK3_WERROR=ON makes
# the page's warnings errors, as scripts/test.sh builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/quietly.sh

port=8000
serve=1
while (($#)); do
  case "$1" in
    --build) serve=0 ;;
    --port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "web.sh: --port needs a number" >&2; exit 64; }
      port="$2"
      shift
      ;;
    *) echo "usage: scripts/web.sh [--build] [--port N]" >&2; exit 64 ;;
  esac
  shift
done

extra=(emscripten)
command -v npm >/dev/null || extra+=(nodejs npm)
scripts/deps.sh build "${extra[@]}"
# Debian's emscripten finds its JavaScript modules (acorn and the like) where
# Debian keeps them, which a node from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs

jobs=${FK3_JOBS:-$(nproc)}
mkdir -p build-web
log=build-web/build.log
: >"$log"
echo "building the page in build-web/ (its output goes to $log)"
# FK3_FONT_TABLE may name the tables of a native build made already (the
# tests' own), which saves making them again.
font_table=${FK3_FONT_TABLE:-}
if [[ -z "$font_table" ]]; then
  quietly "$log" cmake --preset web-native
  quietly "$log" cmake --build --preset web-native -j"$jobs"
  font_table="$PWD/build-web/native/src/host/picture/font_table.cpp"
fi
quietly "$log" cmake --preset web -DFK3_FONT_TABLE="$font_table" -DFK3_WERROR="${FK3_WERROR:-OFF}"
quietly "$log" cmake --build --preset web -j"$jobs"

if [[ ! -f web/node_modules/fflate/umd/index.js ]]; then
  (cd web && npm ci --omit=dev --no-audit --no-fund)
fi

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/page/index.html web/page/style.css web/page/page.js "$site/"
cp build-web/wasm/page/installer.js build-web/wasm/page/installer.wasm "$site/"
cp web/node_modules/fflate/umd/index.js "$site/fflate.js"
echo "the page is in $site"

if ((serve)); then
  echo "serving it at http://localhost:$port/ (Ctrl+C ends)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
