#!/usr/bin/env bash
# Builds the installer's web page into build-web/site and serves it on
# localhost with Debian's Caddy, each file compressed ahead of time.
#   scripts/web.sh [--build] [--port N] [--checked]
#     --build    only build the page
#     --port N   serve on port N (default 8000)
#     --checked  build with Emscripten's run-time assertions, into
#                build-web/checked (the site) and build-web/checked-wasm
# The page is the program compiled to WebAssembly by Debian's emscripten (the
# "web" preset: built for size, its JavaScript minified by the Closure
# Compiler), the page's own modules minified by Terser, the glyph tables made by a native build of their generator, the
# sample disk as a floppy image, and the zip writer from the npm registry as
# web/package-lock.json pins it. Every file has a .br and a .gz twin beside
# it, which the server sends to a browser that takes them. FK3_WERROR=ON
# makes the page's warnings errors, as scripts/test.sh builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/quietly.sh

port=8000
serve=1
checked=0
while (($#)); do
  case "$1" in
    --build) serve=0 ;;
    --checked) checked=1 ;;
    --port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "web.sh: --port needs a number" >&2; exit 64; }
      port="$2"
      shift
      ;;
    *) echo "usage: scripts/web.sh [--build] [--port N] [--checked]" >&2; exit 64 ;;
  esac
  shift
done

extra=(emscripten brotli caddy)
command -v npm >/dev/null || extra+=(nodejs npm)
scripts/deps.sh build "${extra[@]}"
# Debian's emscripten finds its JavaScript modules (acorn and the like) where
# Debian keeps them, which a node from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs

# The zip writer for the page, the Closure Compiler and Terser for its build.
if [[ ! -x web/node_modules/.bin/google-closure-compiler || ! -x web/node_modules/.bin/terser ||
  ! -f web/node_modules/fflate/umd/index.js ]]; then
  (cd web && npm ci --no-audit --no-fund)
fi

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
wasm=build-web/wasm
site=build-web/site
if ((checked)); then
  wasm=build-web/checked-wasm
  site=build-web/checked
fi
quietly "$log" cmake --preset web -B "$wasm" -DFK3_FONT_TABLE="$font_table" \
  -DFK3_WERROR="${FK3_WERROR:-OFF}" -DFK3_WEB_CHECKED="$checked"
quietly "$log" cmake --build "$wasm" -j"$jobs"

rm -rf "$site"
mkdir -p "$site"
cp web/page/index.html web/page/style.css "$site/"
# The page's own modules, minified by Terser (names across modules kept):
# what every visitor fetches before the first screen.
for module in web/page/*.js; do
  quietly "$log" web/node_modules/.bin/terser "$module" --module --compress --mangle \
    --output "$site/$(basename "$module")"
done
cp "$wasm"/page/installer.js "$wasm"/page/installer.wasm "$wasm"/page/sample-disk.img "$site/"
cp web/node_modules/fflate/umd/index.js "$site/fflate.js"
# The twins, made once here at the highest levels rather than by the server
# for every request.
for file in "$site"/*; do
  brotli --keep --best --force "$file"
  gzip --keep --best --no-name --force "$file"
done
echo "the page is in $site"

if ((serve)); then
  echo "serving it at http://localhost:$port/ (Ctrl+C ends)"
  mkdir -p build-web/server
  export XDG_CONFIG_HOME="$PWD/build-web/server" XDG_DATA_HOME="$PWD/build-web/server"
  FK3_SITE="$PWD/$site" FK3_PORT="$port" FK3_HOST=127.0.0.1 \
    exec caddy run --config web/serve/Caddyfile --adapter caddyfile
fi
