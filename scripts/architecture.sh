#!/usr/bin/env bash
# Draws docs/architecture.svg, the picture of the layers in docs/hacking.md,
# from the build's own target graph: CMake's --graphviz output of a configure
# with the tests (whose tests/web brings in the web page's library), reduced
# to the libraries of src/ and web/src, each with the outside libraries it
# links, and without the arrows that two others imply (graphviz's tred). What
# CMake cannot know is written here: the layer of each library, the three
# front ends on top and the interrupts between the program and the PC. A
# library with no layer stops the script, so that the picture never leaves
# one out. scripts/lib/architecture.awk writes the DOT.
#   scripts/architecture.sh [SVG [BUILD_DIR]]
# installs graphviz with scripts/deps.sh when it is missing, configures in
# BUILD_DIR (build-architecture) and writes SVG (docs/architecture.svg).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/quietly.sh

# The layers from the top, each "title|libraries".
layers=(
  "the front ends' parts|host_command_line web_parts host_report host_terminal host_recording host_png host_sound host_loaded_library"
  "the host core: every front end links it|host host_signals host_keys host_picture"
  "the installer program|flow screen input dos"
  "the emulated PC|pc_core pc_bios pc_kernel pc_kernel_host pc_kernel_fat"
)
# The front ends, each "name|what it runs|the library it starts from".
front_ends=(
  "terminal|fk3-install on a tty|host_command_line"
  "scripted runs|fk3-install --keys|host_command_line"
  "web page|fk3-web and web/page|web_parts"
)
# The seam: the program reaches the BIOS and the DOS only by software
# interrupt, never by a link; each "from|to|interrupt".
interrupts=(
  "screen|pc_bios|INT 10h"
  "input|pc_bios|INT 16h"
  "dos|pc_kernel|INT 21h"
)
# The outside libraries as the graph names them, and as the picture does.
outside="PkgConfig::NCURSESW=ncurses PNG::PNG=libpng PkgConfig::SDL2=SDL2
  nlohmann_json::nlohmann_json=nlohmann-json PkgConfig::LIBMD=libmd ZLIB::ZLIB=zlib"
# The project's interface libraries: an arrow to one stands for the arrows
# from it (fk3_json to the JSON library; fk3_warnings to nothing).
through="fk3_json fk3_warnings"
# The libraries of the tests and the benchmarks, which are not drawn.
not_drawn="test_support png_reading bench_support"

if ! command -v dot >/dev/null || ! command -v tred >/dev/null; then
  scripts/deps.sh build graphviz
fi
svg=${1:-docs/architecture.svg}
build=${2:-build-architecture}
mkdir -p "$build"
cat >"$build/CMakeGraphVizOptions.cmake" <<'END'
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
END
quietly "$build/configure.log" cmake -S . -B "$build" -DFK3_BENCH=OFF \
  --graphviz="$build/targets.dot"

awk -v layers="$(printf '%s\n' "${layers[@]}")" \
  -v front_ends="$(printf '%s\n' "${front_ends[@]}")" \
  -v interrupts="$(printf '%s\n' "${interrupts[@]}")" \
  -v outside="$outside" -v through="$through" -v not_drawn="$not_drawn" \
  -v seam_file="$build/interrupts.dot" -f scripts/lib/architecture.awk \
  "$build/targets.dot" >"$build/architecture.dot"

# tred keeps the clusters and drops each arrow that a longer path implies.
tred "$build/architecture.dot" | sed '$d' >"$build/reduced.dot"
cat "$build/interrupts.dot" >>"$build/reduced.dot"
echo "}" >>"$build/reduced.dot"
dot -Tsvg "$build/reduced.dot" -o "$svg"
echo "$svg"
