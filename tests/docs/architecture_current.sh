#!/usr/bin/env bash
# docs/architecture.svg shows the build as it is: drawn again from the target
# graph of today's tree (scripts/architecture.sh), it has the same boxes and
# the same arrows. Only those are compared, not the drawing, which another
# version of graphviz may lay out otherwise. Skipped (77) without graphviz.
#   architecture_current.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v dot >/dev/null && command -v tred >/dev/null || {
  echo "graphviz is not installed (scripts/deps.sh installs it)"
  exit 77
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/fk3-architecture-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

scripts/architecture.sh "$scratch/architecture.svg" "$scratch/build" >/dev/null
# Each box and each arrow has a title: "host" and "host&#45;&gt;flow".
titles() {
  grep -o '<title>[^<]*</title>' "$1" | sort
}
if ! diff <(titles docs/architecture.svg) <(titles "$scratch/architecture.svg") >"$scratch/diff"; then
  echo "docs/architecture.svg is not the build's graph (< the picture, > the build):"
  cat "$scratch/diff"
  echo "scripts/architecture.sh draws it again."
  exit 1
fi
echo "docs/architecture.svg shows the build's $(titles docs/architecture.svg | wc -l) boxes and arrows"
