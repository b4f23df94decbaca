#!/usr/bin/env bash
# Builds the Debian package fk3-install_VERSION_ARCH.deb from the debian/
# directory with dpkg-buildpackage and debhelper, and leaves it in OUTDIR
# (default dist/). The build happens in a scratch copy of the tree, because
# dpkg-buildpackage writes beside the source and debhelper leaves its work
# files inside it. Prints the path of the package.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh package >&2

outdir=$(mkdir -p "${1:-dist}" && cd "${1:-dist}" && pwd)
version=$(dpkg-parsechangelog -S Version)
project=$(sed -nE 's/^project\(fk3-install VERSION ([^ ]+) .*/\1/p' CMakeLists.txt)
if [ "$version" != "$project" ]; then
  echo "package.sh: debian/changelog says $version, CMakeLists.txt says $project" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/fk3-install-$version
mkdir "$tree"
revision=
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and new files as they are now, without build trees or ignored files.
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$tree"
  revision=$(git rev-parse --short=12 HEAD)
  [ -z "$(git status --porcelain)" ] || revision+=-dirty
else
  tar --exclude='./build*' --exclude=./dist -cf - . | tar -xf - -C "$tree"
fi

(cd "$tree" && FK3_GIT_REVISION=$revision DEB_BUILD_OPTIONS="parallel=${FK3_JOBS:-6}" \
  dpkg-buildpackage -b -us -uc >"$scratch/build.log" 2>&1) || {
  tail -60 "$scratch/build.log" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
deb=fk3-install_${version}_${arch}.deb
mv "$scratch/$deb" "$outdir/"
echo "$outdir/$deb"
