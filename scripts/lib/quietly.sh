# Sourced by the scripts that build: runs a command with its output kept in a
# log rather than on the screen, and shows only why when it fails.
#   quietly LOG COMMAND [ARGUMENT...]
# appends the command's output to LOG. When the command fails, it prints what
# in that output says why (compiler and linker errors with the lines that
# follow them, CMake's errors, make's), or the output's last 40 lines when
# nothing does, and returns the command's status.
quietly() {
  local log=$1
  shift
  touch "$log"
  local first=$(($(wc -l <"$log") + 1)) status=0
  "$@" >>"$log" 2>&1 || status=$?
  ((status != 0)) || return 0
  tail -n +"$first" "$log" | why_it_failed
  return "$status"
}

# Reads a failed command's output; prints the lines that say why it failed.
why_it_failed() {
  local output why
  output=$(cat)
  why=$(printf '%s\n' "$output" |
    grep -E -A4 ': (fatal )?error:|^CMake Error|undefined reference|make(\[[0-9]+\])?: \*\*\*' |
    head -n 80) || true
  if [[ -n $why ]]; then
    printf '%s\n' "$why"
  else
    printf '%s\n' "$output" | tail -n 40
  fi
}
