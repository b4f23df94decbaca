#!/usr/bin/env bash
# Checks a built package as a user meets it: unpacked into a scratch root,
# its program run from another directory finds its own sample disk and
# installs from it, its manual page reads and lints clean and names every
# option --help names, and its bash completion loads and completes.
# Usage: tests/package/package_test.sh fk3-install_VERSION_ARCH.deb
set -euo pipefail

deb=$(realpath "$1")
repository=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'tmux -L "fk3-package-zsh-$$" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/fk3-install
sample=$root/usr/share/fk3-install/sample-disk

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"

version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libpng16 libtinfo6 libmd0; do
  [[ $depends == *"$library"* ]] && pass "depends on $library" || fail "Depends lacks $library: $depends"
done
# SDL is loaded only to play the tune, and the bell rings where it is
# missing: a machine without it (a server, a container) need not install it
# and the display libraries it brings.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $depends != *libsdl2* ]] && pass "does not depend on libsdl2" || fail "Depends names libsdl2: $depends"
[[ $recommends == *libsdl2-2.0-0* ]] && pass "recommends libsdl2-2.0-0" ||
  fail "Recommends lacks libsdl2-2.0-0: $recommends"
# libpng is loaded only for pictures, terminfo only for a terminal and libmd
# only for a digest, so dpkg-shlibdeps does not see them: their dependencies
# are written by hand.
for library in libSDL2 libpng16 libtinfo libmd; do
  if readelf -d "$program" | grep -q "NEEDED.*$library"; then
    fail "the program links $library instead of loading it where a run uses it"
  else
    pass "the program does not link $library"
  fi
done
out=$("$program" --version)
[[ $out == "fk3-install $version"* ]] && pass "--version: $out" || fail "--version printed '$out'"

# A mark in one of the packaged files shows that the copy came from the
# package's sample disk and from nowhere else.
chmod u+w "$sample/README.DOC"
echo "packaged copy" >>"$sample/README.DOC"
# The home must exist: the program makes the directories below it, never the
# home itself.
mkdir "$scratch/home"
status=0
# A user's home exists; the program makes its drive C: below it.
mkdir -p "$scratch/home"
env -u XDG_DATA_HOME HOME="$scratch/home" "$program" --keys '{Enter}{Enter}{Enter}{Enter}' \
  --screen "$scratch/last.txt" >/dev/null 2>"$scratch/err.txt" || status=$?
installed=$scratch/home/.local/share/fk3-install/drive-c/FK3
if [ "$status" -ne 0 ]; then
  fail "scripted install exited $status: $(cat "$scratch/err.txt")"
elif ! diff -r "$sample" "$installed" >/dev/null; then
  fail "the installed files differ from the packaged sample disk"
else
  pass "scripted install of $(ls "$installed" | wc -l) files from the packaged sample disk"
fi

# The alert tune (a refused drive, then Esc) through SDL's file output, where
# SDL is installed, and a clear refusal where no sound device opens.
if dpkg-query -W -f='${Status}' libsdl2-2.0-0 2>/dev/null | grep -q "install ok installed"; then
  mkdir "$scratch/sound"
  status=0
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/sound/heard.raw" "$program" \
    --drive "C=$scratch/sound" --keys '{Alt+C}Q:\X{Enter}{Esc}' --sound audio \
    >/dev/null 2>"$scratch/err.txt" || status=$?
  if [ "$status" -eq 3 ] && [ -s "$scratch/sound/heard.raw" ]; then
    pass "--sound audio plays the tune through SDL"
  else
    fail "--sound audio exited $status, heard $(wc -c <"$scratch/sound/heard.raw" 2>/dev/null) bytes: $(cat "$scratch/err.txt")"
  fi
  status=0
  SDL_AUDIODRIVER=fk3-no-such-driver "$program" --drive "C=$scratch/sound" --keys '{Esc}' \
    --sound audio >/dev/null 2>"$scratch/err.txt" || status=$?
  [ "$status" -eq 64 ] && grep -q -- "--sound audio: " "$scratch/err.txt" &&
    pass "--sound audio without a device is refused: $(cat "$scratch/err.txt")" ||
    fail "--sound audio without a device exited $status: $(cat "$scratch/err.txt")"
else
  fail "libsdl2-2.0-0 is not installed: the tune through the sound system cannot be tried"
fi

# The product files' digests.
rm -rf "$scratch/report-c" && mkdir "$scratch/report-c"
status=0
"$program" --drive "A=$sample,floppy,readonly" --drive "C=$scratch/report-c" \
  --keys '{Enter}{Enter}x{Enter}' --report "$scratch/report.json" >/dev/null 2>"$scratch/err.txt" ||
  status=$?
readme_sum=$(sha256sum "$sample/README.DOC" | cut -d' ' -f1)
if [ "$status" -eq 0 ] && grep -q "$readme_sum" "$scratch/report.json"; then
  pass "--report gives README.DOC's SHA-256"
else
  fail "--report exited $status without README.DOC's SHA-256 $readme_sum: $(cat "$scratch/err.txt")"
fi

# A picture of the last screen, from the libpng loaded for it.
status=0
"$program" --drive "C=$scratch/report-c" --keys '{Esc}' --screen "$scratch/last.png" \
  >/dev/null 2>"$scratch/err.txt" || status=$?
if [ "$status" -eq 3 ] && [ "$(head -c 8 "$scratch/last.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ]; then
  pass "--screen FILE.png writes a PNG file"
else
  fail "--screen FILE.png exited $status: $(cat "$scratch/err.txt")"
fi

page=$root/usr/share/man/man1/fk3-install.1.gz
text=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l failed"
[[ $text == *"EXIT STATUS"* && $text == *EXAMPLES* ]] && pass "man -l reads the page" ||
  fail "man -l shows no EXIT STATUS or EXAMPLES"
lint=$(zcat "$page" | groff -ww -z -man 2>&1)
[ -z "$lint" ] && pass "groff -ww finds nothing" || fail "groff -ww: $lint"
missing=()
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  [[ $text == *"$option"* ]] || missing+=("$option")
done
((${#missing[@]} == 0)) && pass "the manual page names every option of --help" ||
  fail "the manual page does not name ${missing[*]}"

completion=$root/usr/share/bash-completion/completions/fk3-install
complete_words() {
  # Completes the last word of the command line given, as readline would.
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    read -ra COMP_WORDS <<<"fk3-install $*"
    [[ $* == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="fk3-install $*"
    COMP_POINT=${#COMP_LINE}
    function=$(complete -p fk3-install | sed -E "s/.*-F ([^ ]+).*/\1/")
    "$function" fk3-install "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}" 2>/dev/null
    echo "${COMPREPLY[*]}"
  ' complete "$completion" "$@"
}
check_completion() {
  local expected=$1
  shift
  local got
  got=$(complete_words "$@")
  [ "$got" = "$expected" ] && pass "completes '$*' to '$got'" ||
    fail "'$*' completes to '$got', expected '$expected'"
}
check_completion --drive --dri
check_completion "ega ega-mono ega-std" --display ega
check_completion "/tmp/a.img,floppy" --drive A=/tmp/a.img,fl
check_completion json --screen-format j

# zsh completes only in an interactive shell: one runs in a private tmux
# server, with the packaged completion on its fpath.
if command -v zsh >/dev/null && command -v tmux >/dev/null; then
  zdot=$scratch/zdot
  mkdir "$zdot"
  printf '%s\n' "fpath=($root/usr/share/zsh/vendor-completions \$fpath)" \
    "autoload -U compinit && compinit -u -D" "PS1='> '" >"$zdot/.zshrc"
  socket=fk3-package-zsh-$$
  tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 20 \
    "env -i HOME=$zdot ZDOTDIR=$zdot TERM=xterm PATH=/usr/bin:/bin zsh -i"
  zsh_completes() {
    local typed=$1 expected=$2 screen=
    tmux -L "$socket" send-keys C-u "$typed" Tab
    for _ in $(seq 50); do
      screen=$(tmux -L "$socket" capture-pane -p)
      [[ $screen == *"$expected"* ]] && break
      sleep 0.1
    done
    [[ $screen == *"$expected"* ]] && pass "zsh completes '$typed' to '$expected'" ||
      fail "zsh: '$typed' did not complete to '$expected'; the screen: $screen"
  }
  zsh_completes "fk3-install --dri" "fk3-install --drive="
  zsh_completes "fk3-install --drive=A=/tmp/a.img,fl" "A=/tmp/a.img,floppy"
  zsh_completes "fk3-install --sound=" "wav:"
  tmux -L "$socket" kill-server
else
  fail "zsh or tmux is missing: the zsh completion cannot be tried"
fi

for f in copyright changelog.gz; do
  [ -s "$root/usr/share/doc/fk3-install/$f" ] && pass "doc/$f" || fail "no doc/$f"
done
# The reference pages, compressed as Debian compresses documentation, under
# the names README and the manual page give them.
for f in usage.md.gz terminal.md.gz disk-images.md.gz web.md.gz; do
  doc=$root/usr/share/doc/fk3-install/$f
  gzip -t "$doc" 2>/dev/null && pass "doc/$f" || fail "no doc/$f"
  [[ $(<"$repository/README.md") == *"\`$f\`"* ]] && pass "README names $f" ||
    fail "README does not name $f"
done
# The page as one line, the words man hyphenated at the ends of lines joined.
joined=$(tr -s ' \n' ' ' <<<"$text" | sed 's/\xe2\x80\x90 //g')
[[ $joined == *"/usr/share/doc/fk3-install"* && $joined == *usage.md.gz* && $joined == *"THE WEB PAGE"* ]] &&
  pass "the manual page names the reference pages as packaged and the web page" ||
  fail "the manual page names neither usage.md.gz nor the web page"

((failures == 0)) || exit 1
