#!/usr/bin/env bash
# Every option that --help lists is named in the manual page and in both
# shell completions, so none of them falls behind when an option is added.
set -euo pipefail
source_dir=$1
program=$2

options=$("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
status=0
for file in man/fk3-install.1.scd completions/fk3-install.bash completions/_fk3-install; do
  for option in $options; do
    # The whole option, not the start of a longer one (--screen-format).
    if ! grep -qE -e "${option}([^a-z-]|\$)" "$source_dir/$file"; then
      echo "$file does not name $option, which --help lists"
      status=1
    fi
  done
done
exit $status
