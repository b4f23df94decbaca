#!/usr/bin/env bash
# README's layout names every top-level folder and every script, and names
# nothing that is not there: the block under "## Layout" has a line per
# entry, the entry first (`src/pc/`, `.clang-tidy`), and the line of
# scripts/ names each script by its name without .sh. Its list under
# "## More" links every page of docs/.
#   readme_layout.sh SOURCE_DIR
set -euo pipefail
cd "$1"

layout=$(awk '/^## Layout/ { section = 1; next }
  section && /^```/ { if (inside) exit; inside = 1; next }
  inside' README.md)
status=0
fail() {
  echo "README.md: $*"
  status=1
}

entries=$(printf '%s\n' "$layout" | grep -oE '^[^ ]+')
for entry in $entries; do
  [[ -e $entry ]] || fail "$entry is not in the tree"
done

# The folders a clone has (a folder of only ignored files is not the
# tree's); without git, those on disk but the builds'.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  folders=$(git ls-files | grep / | cut -d/ -f1 | sort -u)
else
  folders=$(find . -mindepth 1 -maxdepth 1 -type d ! -name 'build*' ! -name .git -printf '%f\n')
fi
for folder in $folders; do
  # src/ is told by its folders, each on a line of its own.
  grep -qE "^${folder//./\\.}/" <<<"$entries" || fail "the folder $folder/ has no line"
done

scripts_line=$(printf '%s\n' "$layout" | awk '/^scripts\// { print; more = 1; next }
  more && /^  / { print; next } { more = 0 }')
for script in scripts/*; do
  name=$(basename "$script" .sh)
  [[ -d $script ]] && name+=/
  grep -qE "(^|[ ,(])${name}([ ,)]|$)" <<<"$scripts_line" ||
    fail "the line of scripts/ does not name $name ($script)"
done
more=$(awk '/^## More/ { section = 1; next } section && /^## / { exit } section' README.md)
for page in docs/*.md; do
  grep -qF "]($page)" <<<"$more" || fail "the list under More does not link $page"
done
exit $status
