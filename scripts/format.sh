#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says,
# and names the files that are not; exits 1 when there are any. With --fix it
# reformats them in place instead. scripts/test.sh runs the check.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case ${1:-} in
  --fix) fix=1 ;;
  "") ;;
  *)
    echo "usage: scripts/format.sh [--fix]" >&2
    exit 64
    ;;
esac

command -v clang-format >/dev/null || {
  echo "format.sh: clang-format is missing (scripts/deps.sh installs it)" >&2
  exit 2
}

# The tracked and new sources of a checkout; in a tree without git history
# (an exported one), every source outside the build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -d '' files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) \
    -type f -print0)
fi
existing=()
for f in "${files[@]}"; do
  [ -f "$f" ] && existing+=("$f")
done

if ((fix)); then
  clang-format -i --style=file "${existing[@]}"
  exit 0
fi

# One clang-format for all of them; it names each file it would change in a
# "code should be clang-formatted" error, and fails on those and on anything
# else, which is then shown as it is.
status=0
report=$(clang-format --style=file --dry-run --Werror "${existing[@]}" 2>&1) || status=$?
mapfile -t unformatted < <(printf '%s\n' "$report" |
  sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' | sort -u)
if ((status != 0 && ${#unformatted[@]} == 0)); then
  printf 'format.sh: clang-format failed:\n%s\n' "$report" >&2
  exit 2
fi
if ((${#unformatted[@]})); then
  echo "not laid out as .clang-format says (scripts/format.sh --fix reformats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#existing[@]} sources as .clang-format says"
