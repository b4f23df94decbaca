#!/usr/bin/env bash
# Installs, with apt-get, whichever of the packages that a purpose needs is
# missing, and of those named after it; does nothing when all are there.
#   scripts/deps.sh [build|package|test] [PACKAGE...]
#   build    building the program and running it (scripts/run.sh)
#   package  that and building the Debian package (scripts/package.sh)
#   test     everything the whole suite uses (scripts/test.sh; the default)
# More packages follow for a part of the project that needs them (the web
# page's emscripten and chromium). It says in one line what it installs. The compilers are the distribution's
# default ones, so that no version is pinned here: its clang and the compiler
# runtime that goes with it.
set -euo pipefail

build=(
  g++ cmake make pkg-config
  libncurses-dev libpng-dev zlib1g-dev console-setup-linux libsdl2-dev nlohmann-json3-dev libmd-dev
  scdoc
)
package=(
  "${build[@]}"
  build-essential dpkg-dev debhelper fakeroot
)
test=(
  "${package[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libssl-dev
  tmux dosfstools mtools asciinema nasm dosbox ansible-core openssh-server graphviz
  clang libclang-rt-dev clang-format clang-tidy valgrind
  mandoc groff-base man-db bash-completion zsh lintian
)

purpose=test
case ${1:-} in
  build | package | test)
    purpose=$1
    shift
    ;;
  -*)
    echo "usage: scripts/deps.sh [build|package|test] [PACKAGE...]" >&2
    exit 64
    ;;
esac
case $purpose in
  build) packages=("${build[@]}") ;;
  package) packages=("${package[@]}") ;;
  test) packages=("${test[@]}") ;;
esac
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# apt-get's and dpkg's lines go to a log that is shown only when they fail.
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  source "$(dirname "$0")/lib/quietly.sh"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  quietly "$log" $sudo apt-get update -qq
  quietly "$log" $sudo env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
