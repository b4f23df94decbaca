#!/usr/bin/env bash
# Every path and every code name that a page of the docs shows in backticks,
# and every page and picture it links to, exists in the tree, so that a page does not keep telling of a file, a
# library or a function that was moved or renamed.
#   doc_names.sh SOURCE_DIR PAGE...
# A path (a span with a slash or a file's ending) must name a file or
# directory from the root, from src/ (as includes name headers) or from the
# page's own directory, and a glob must match one; a path said beside its
# folder (`drive.h`, `kernel/host/`) must be the end of some file's path. A name (an identifier, or
# A::B of which B is looked for) must stand as a word in the code, the build
# or the scripts. Spans with a space are commands or prose, and paths in the
# build directories, outside the tree or with a placeholder in capitals
# (build-test/include/LIBRARY/) are not the tree's: those are passed over.
set -euo pipefail
cd "$1"
shift

code=(src tests web/src web/page web/tests cmake scripts fuzz bench .ci CMakeLists.txt
  CMakePresets.json .clang-tidy .clang-format)

is_path() {
  [[ $1 == */* || $1 =~ \.(h|cpp|md|sh|txt|cmake|json|js|mjs|html|css|scd|png|svg)$ ]]
}

passed_over() {
  [[ $1 == build* || $1 == /* || $1 == ~* || $1 == .* && $1 != .ci* && $1 != .clang* ||
    $1 =~ [A-Z]{3,} && ! -e $1 || $1 == *'\'* ]]
}

path_exists() {
  local path=${1%/} page_dir=$2 base
  for base in . src "$page_dir"; do
    compgen -G "$base/$path" >/dev/null && return 0
  done
  local match=(-name "$path")
  [[ $path == */* ]] && match=(-path "*/$path")
  [[ -n $(find "${code[@]}" -name node_modules -prune -o "${match[@]}" -print -quit) ]]
}

name_exists() {
  local name=${1%()}
  name=${name##*::}
  grep -rqw --exclude-dir=node_modules -- "$name" "${code[@]}"
}

status=0
for page in "$@"; do
  page_dir=$(dirname "$page")
  while IFS=: read -r line span; do
    span=${span#\`}
    span=${span%\`}
    span=${span#\"}
    span=${span%\"}
    [[ -z $span || $span == *' '* ]] && continue
    if is_path "$span"; then
      passed_over "$span" && continue
      path_exists "$span" "$page_dir" && continue
      echo "$page:$line: \`$span\` is no file or directory of the tree"
      status=1
    elif [[ $span =~ ^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(\(\))?$ ]]; then
      name_exists "$span" && continue
      echo "$page:$line: \`$span\` is named nowhere in the code"
      status=1
    fi
  done < <(grep -noE '`[^`]+`' "$page")
  # Links and pictures, relative to the page.
  while IFS=: read -r line target; do
    target=${target#](}
    target=${target%%#*}
    [[ -z $target || $target == *://* || -e $page_dir/$target ]] && continue
    echo "$page:$line: the link to $target leads nowhere"
    status=1
  done < <(grep -noE '\]\([^)]+' "$page")
done
exit $status
