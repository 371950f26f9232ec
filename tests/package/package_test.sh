#!/usr/bin/env bash
# The Debian package on this machine: installed with dpkg, its files where a Debian system looks
# for them, the menu entry's command run under Xvfb to the first white frame and ended by Escape,
# then purged with nothing of it left behind.
# Usage: package_test.sh BUILD_DIR   (as root; after make package)
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
deb=$(ls "$build"/lightshow_*_"$(dpkg --print-architecture)".deb)
installed() { dpkg-query -W -f='${Status}' lightshow 2>/dev/null | grep -q "install ok installed"; }
installed && fail "a lightshow package is installed already; this test would replace it"
purge() { if installed; then dpkg --purge lightshow >/dev/null; fi; }
at_exit purge

dpkg -i "$deb" >/dev/null || fail "dpkg -i $deb failed"
mapfile -t files < <(dpkg -L lightshow | while read -r f; do [[ -f $f ]] && echo "$f"; done)
for f in /usr/games/lightshow /usr/games/lightshow-capture /usr/share/applications/lightshow.desktop \
         /usr/share/icons/hicolor/256x256/apps/lightshow.png /usr/share/man/man6/lightshow.6.gz /usr/share/doc/lightshow/copyright; do
  check "the package installs $f" test -f "$f"
done
check "man finds lightshow(6)" test "$(man -w 6 lightshow 2>/dev/null)" = /usr/share/man/man6/lightshow.6.gz
check "the copyright names the font's licence" grep -q "Copyright 1989 by Sony Corp." /usr/share/doc/lightshow/copyright
check "the installed program says its version" grep -q "^lightshow $(dpkg-query -W -f='${Version}' lightshow)$" <(/usr/games/lightshow --version)

# The menu's command, found on the path a Debian session has (/usr/games on it).
command=$(sed -n 's/^Exec=//p' /usr/share/applications/lightshow.desktop | head -1)
start_xvfb 1024x768
# shellcheck disable=SC2086  # the entry's command line
PATH=/usr/local/bin:/usr/bin:/bin:/usr/games SDL_AUDIODRIVER=dummy $command 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
edges=(8x768+0+0 8x768+1016+0 1024x4+0+0 1024x4+0+764)
shoot_until "$work/shot.png" picture_up >/dev/null
check "the menu's command ($command) shows the white opening" picture_up "$work/shot.png"
press_escape "$wid"
check "Escape ends the installed program with status 0 ($status)" test "$status" = 0

dpkg --purge lightshow >/dev/null
check "purged, the package is gone" bash -c '! dpkg-query -W lightshow >/dev/null 2>&1'
left=()
for f in "${files[@]}"; do [[ -e $f ]] && left+=("$f"); done
check "purged, none of its ${#files[@]} files is left (${left[*]:-})" test ${#left[@]} = 0
check "purged, its documents' folder is gone" test ! -e /usr/share/doc/lightshow
checks_done
