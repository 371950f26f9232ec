#!/usr/bin/env bash
# The manual pages against the programs: each renders with no groff warning, has the sections a
# Debian page has, warns of the flashing lights with the gentle way, names the program's version,
# and lists exactly the options its --help lists.
# Usage: man_pages_test.sh PAGES_DIR PROGRAM...   (PAGES_DIR/NAME.6 for each program)
set -euo pipefail
pages=$1; shift
source "$(dirname "$0")/../support/checks.sh"
export LC_ALL=C.UTF-8 MANWIDTH=200
work=$(mktemp -d)
at_exit rm -rf "$work"

# The options of an option list's lines: "  -h, --help   text" gives -h and --help.
options_of() { sed -nE "s/^$1(-[^ ]+( [^ ]+)*)(  .*)?$/\1/p" | grep -oE -- '-{1,2}[A-Za-z][A-Za-z0-9-]*' | sort -u; }
same_options() {  # same_options HELP PAGE: says what one lists and the other does not
  local only
  only=$(comm -3 "$1" "$2" | tr -s '\t\n' '  ')
  [[ -z $only ]] || { echo "  only in --help (left) or the page (indented): $only" >&2; return 1; }
}
sections=(NAME SYNOPSIS DESCRIPTION WARNING OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO")

for program in "$@"; do
  name=$(basename "$program") page=$pages/$(basename "$program").6
  check "$name.6 is there" test -f "$page"
  warnings=$(groff -ww -man -z "$page" 2>&1; man --warnings -l "$page" 2>&1 >/dev/null)
  check "$name.6 renders without a warning ($warnings)" test -z "$warnings"
  man -l "$page" >"$work/$name.txt"
  for section in "${sections[@]}"; do
    check "$name.6 has $section" grep -qx "$section" "$work/$name.txt"
  done
  check "$name.6 warns of the flashing lights with the gentle way" \
    bash -c 'sed -n "/^WARNING/,/^[A-Z]/p" "$1" | tr -s " \n" "  " | grep -q "flashes hard.*--gentle"' - "$work/$name.txt"
  version=$("$program" --version | awk '{ print $NF }')
  check "$name.6 names version $version" bash -c 'tail -n 1 "$1" | grep -q "lightshow $2 "' - "$work/$name.txt" "$version"
  "$program" --help | options_of '  ' >"$work/$name.help"
  sed -n '/^OPTIONS$/,/^[A-Z]/p' "$work/$name.txt" | options_of '       ' >"$work/$name.page"
  check "$name --help lists options ($(wc -l <"$work/$name.help"))" test -s "$work/$name.help"
  check "$name.6 lists the options $name --help lists" same_options "$work/$name.help" "$work/$name.page"
done
checks_done
