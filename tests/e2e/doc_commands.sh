#!/usr/bin/env bash
# Runs the commands that README.md and docs/*.md show, as a reader would run
# them from the root of a fresh clone, and checks that each succeeds and that
# everything they create is ignored by git.
#
# Fenced blocks say what they hold in their info string:
#   ```sh            commands, run here
#   ```sh terminal   commands that need a terminal: shown, not run
#   ```sh long       commands that build everything or run for minutes: not run
#   ```text, ```json, ```cpp ...   not commands
# A block without an info string fails the check, so no command can be added
# without saying whether it runs.
#
# Each page runs in its own copy of the tree, its blocks in order in one
# shell each (a later block may use what an earlier one made), with `build`
# standing for the build directory under test, HOME in a scratch directory
# and standard input empty.
#
# Usage: doc_commands.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/fk3-doc-commands-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The tree as a clone has it: tracked files, and new ones not yet ignored.
copy_tree() {
  local to=$1
  mkdir -p "$to"
  if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      tar --null -T - -cf -) | tar -xf - -C "$to"
  else
    (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$to"
  fi
}

# The CTest files of the build, without its test logs: a command that runs
# ctest in the copy then writes its own Testing/ there, not into the build
# that is running this check.
link_build() {
  local tree=$1
  ln -s "$build_dir" "$tree/build"
  mkdir -p "$tree/build-test"
  (cd "$build_dir" && find . -name '*.cmake' -print0 | tar --null -T - -cf -) |
    tar -xf - -C "$tree/build-test"
  ln -s "$build_dir/fk3-install" "$tree/build-test/fk3-install"
}

# Writes each runnable block of a page to block-N.sh in the given directory;
# prints "bare LINE" for a fence without an info string.
split_blocks() {
  awk -v out="$2" '
    /^```/ {
      if (!inside) {
        inside = 1; info = substr($0, 4); start = NR
        if (info == "") print "bare " NR
        run = (info == "sh")
        if (run) { n++; file = sprintf("%s/block-%02d.sh", out, n); printf "" > file }
      } else {
        inside = 0
        if (run) close(file)
        run = 0
      }
      next
    }
    inside && run { print >> file }
  ' "$1"
}

failed=0
pages=("$source_dir/README.md" "$source_dir"/docs/*.md)
for page in "${pages[@]}"; do
  name=${page#"$source_dir"/}
  work="$scratch/$(echo "$name" | tr / _)"
  tree="$work/tree"
  mkdir -p "$work/blocks" "$work/home"
  bare=$(split_blocks "$page" "$work/blocks")
  if [ -n "$bare" ]; then
    echo "$name: a fenced block without an info string (sh, sh terminal, sh long, text, ...) at line ${bare#bare }"
    failed=1
  fi
  compgen -G "$work/blocks/block-*.sh" >/dev/null || continue
  copy_tree "$tree"
  link_build "$tree"
  (cd "$tree" && git init -q . && git add -A .) >/dev/null
  for block in "$work"/blocks/block-*.sh; do
    if ! (cd "$tree" && env -u XDG_DATA_HOME HOME="$work/home" \
          timeout 300 bash -e -o pipefail "$block" </dev/null >"$block.out" 2>&1); then
      echo "$name: this block failed:"
      sed 's/^/    /' "$block"
      echo "  its output:"
      tail -n 20 "$block.out" | sed 's/^/    /'
      failed=1
    fi
  done
  left=$(cd "$tree" && git status --porcelain --untracked-files=all | grep -v '^A  ' || true)
  if [ -n "$left" ]; then
    echo "$name: its commands left files that .gitignore does not cover, or changed tracked ones:"
    echo "$left" | sed 's/^/    /'
    failed=1
  fi
done
exit "$failed"
