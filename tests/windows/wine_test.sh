#!/usr/bin/env bash
# The Windows build under Wine (a private prefix under the build folder, Mono and Gecko not asked
# for) on Xvfb with openbox: its unit tests pass, a seeded whole show draws exactly what the
# Linux build draws, the real lightshow.exe covers the screen with the picture and ends on Escape
# with status 0 within a second, and takes the options the Linux program takes.
# It answers the keys as the Linux program does: paused, its picture stands; Home shows the start's
# white frame, Right then the frame of 5 s, the same picture as the Linux program's with that seed.
# Usage: wine_test.sh WINDOWS_BUILD NATIVE_BUILD
set -euo pipefail
win=$(cd "$1" && pwd) native=$(cd "$2" && pwd)
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/../../tools/quietly.sh"
export WINEPREFIX=$win/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

start_xvfb 1280x720
# wineboot makes or updates the prefix and leaves its wineserver to go away by itself: a program
# started meanwhile may meet a server half gone ("wine client error: ... Connection reset by
# peer"). So wait for that server to end, then keep one for the whole test.
check "wineboot readies the prefix $WINEPREFIX" quietly wineboot -i
check "the prefix's wineserver settles" wineserver -w
check "a wineserver runs for the whole test" wineserver -p
at_exit wineserver -k

check "the unit tests pass under Wine" "$(dirname "$0")/../run_unit_tests.sh" "$win" wine

digest() {  # digest NAME COMMAND...: the seeded show's digest of every frame into $work/NAME.digest
  local name=$1; shift
  "$@" | tr -d '\r' >"$work/$name.digest"
}
check "show_digest.exe runs under Wine" digest windows wine "$win/tests/show_digest.exe"
check "show_digest runs" digest linux "$native/tests/show_digest"
first=$(diff "$work/windows.digest" "$work/linux.digest" | head -2 | tr '\n' ' ')
check "a seeded show draws the same on Windows as on Linux ($(wc -l <"$work/linux.digest") frames${first:+; first difference: $first})" \
  cmp -s "$work/windows.digest" "$work/linux.digest"

# full_screen WHAT [ENV...]: lightshow.exe (with ENV) covers the 1280x720 screen, the 1024x768
# picture at 960x720 between black bars 160 pixels wide, white with grey lines, and Escape ends it
# with status 0 within a second.
full_screen() {
  local what=$1; shift
  env SDL_AUDIODRIVER=dummy "$@" wine "$win/lightshow.exe" 2>"$work/stderr" &
  prog_pid=$!
  wait_for_window >/dev/null
  edges=(8x720+160+0 8x720+1112+0 960x4+160+0 960x4+160+716)
  shoot_until "$work/shot.png" picture_up >/dev/null
  # Sought once the picture is up: a window made for GL may have been there a moment before it.
  wid=$(wait_for_window)
  size=$(window_place "$wid"); size=${size%%+*}
  check "$what, lightshow.exe covers the screen ($size)" test "$size" = 1280x720
  check "$what, the picture reaches its edges ($(picture_up "$work/shot.png" || true))" picture_up "$work/shot.png"
  read -r _ max < <(area "$work/shot.png" 150x720+0+0)
  check "$what, the bar is black (brightest $max)" test "$max" = 0
  press_escape "$wid"
  check "$what, Escape ends lightshow.exe with status 0 within a second (got $status; $(tr '\n' ' ' <"$work/stderr"))" \
    test "$status" = 0
}

# A desktop has a window manager; on bare X, Wine waits two seconds for one when a window closes.
start_openbox
full_screen "with OpenGL 3.3"

# The gentle way to watch, the same flag as on Linux.
SDL_AUDIODRIVER=dummy wine "$win/lightshow.exe" --gentle 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
left_edge_up() { bright "$1" "${edges[0]}"; }
shoot_until "$work/gentle.png" left_edge_up
check "lightshow.exe --gentle shows the picture" left_edge_up "$work/gentle.png"
press_escape "$wid"
check "Escape ends lightshow.exe --gentle with status 0 (got $status; $(tr '\n' ' ' <"$work/stderr"))" test "$status" = 0
# The same options as on Linux: a bad value is one line and status 2; --window opens a window of
# that size with the picture 4:3 inside it; --from starts at that moment (the credits at 166 s).
status=0
wine "$win/lightshow.exe" --from -3 >"$work/out" 2>"$work/stderr" || status=$?
check "lightshow.exe --from -3: status 2 ($status)" test "$status" = 2
check "lightshow.exe --from -3: says why ($(grep lightshow "$work/stderr" | tr -d '\r'))" grep -q '^lightshow: --from wants seconds' "$work/stderr"
check "lightshow.exe --version ($(wine "$win/lightshow.exe" --version | tr -d '\r'))" \
  grep -Eq '^lightshow [0-9.]+' <(wine "$win/lightshow.exe" --version)

SDL_AUDIODRIVER=dummy wine "$win/lightshow.exe" --window 800x450 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
place=$(window_place "$wid")
check "lightshow.exe --window 800x450: a window of that size ($place)" test "${place%%+*}" = 800x450
edges=(8x450+100+0 8x450+692+0 600x4+100+0 600x4+100+446)
in_window() { convert "$1" -crop "$place" +repage "$work/window.png" && picture_up "$work/window.png"; }
shoot_until "$work/screen.png" in_window >/dev/null
check "lightshow.exe --window: the picture 4:3 in the window ($(picture_up "$work/window.png" || true))" picture_up "$work/window.png"
read -r _ max < <(area "$work/window.png" 95x450+0+0)
check "lightshow.exe --window: the bar beside the picture is black (brightest $max)" test "$max" = 0
press_escape "$wid"
check "Escape ends lightshow.exe --window with status 0 (got $status)" test "$status" = 0

# Five seconds before the end: the credits, 960x720 between the bars, until the show ends by itself.
SDL_AUDIODRIVER=dummy wine "$win/lightshow.exe" --from 165.3 2>"$work/stderr" &
prog_pid=$!
wait_for_window >/dev/null
shoot_until "$work/credits.png" shows_credits 960x720+160+0
check "lightshow.exe --from 165.3: the credits are on screen" shows_credits 960x720+160+0 "$work/credits.png"
wait_exit "$prog_pid" 10
prog_pid=""
check "lightshow.exe --from 165.3 ends by itself with status 0 (got $status)" test "$status" = 0

# keys NAME COMMAND...: the program full screen from 30 s, seeded, paused, brought to the start and
# 5 s on; the screen then in $work/NAME-5s.png.
keys() {
  local name=$1; shift
  SDL_AUDIODRIVER=dummy "$@" --seed 4711 --from 30 2>"$work/stderr" &
  prog_pid=$!
  wait_for_window >/dev/null
  edges=(8x720+160+0 8x720+1112+0 960x4+160+0 960x4+160+716)
  shoot_until "$work/shot.png" picture_up >/dev/null
  wid=$(wait_for_window)
  press space
  check "$name: Space, the picture stands" stands "$work/paused.png"
  sleep 1
  shot "$work/later.png"
  check "$name: paused, the picture unchanged for a second" same "$work/paused.png" "$work/later.png"
  press Home
  white() { read -r mean _ < <(area "$1" 960x720+160+0); [[ $mean == 1 ]]; }
  for _ in $(seq 100); do shot "$work/home.png"; white "$work/home.png" && break; sleep 0.1; done
  check "$name: Home, the start's white frame" white "$work/home.png"
  press Right
  not_white() { ! white "$1"; }
  for _ in $(seq 100); do shot "$work/$name-5s.png"; not_white "$work/$name-5s.png" && break; sleep 0.1; done
  check "$name: Right, the picture of 5 s" stands "$work/$name-5s.png"
  press q
  wait_exit "$prog_pid" 2; prog_pid=""
  check "$name: q ends it with status 0 (got $status)" test "$status" = 0
}
keys linux "$native/lightshow"
keys windows wine "$win/lightshow.exe"
check "lightshow.exe shows the picture of 5 s as the Linux program does ($(differs "$work/linux-5s.png" "$work/windows-5s.png") pixels differ)" \
  same "$work/linux-5s.png" "$work/windows-5s.png"
stop_openbox

# Without OpenGL 3.3: on an X server without GLX, where Wine has no OpenGL to offer, and with a
# driver that makes no 3.3 context (as one offering only OpenGL 1.1), lightshow.exe shows the
# picture all the same, through the window surface, says so, and ends on Escape with status 0
# within a second; and so does --gentle, its limiter on the CPU.
for case in "without GLX|-extension GLX|" "with OpenGL 3.0 only||MESA_GL_VERSION_OVERRIDE=3.0"; do
  IFS='|' read -r what xvfb_option gl_env <<<"$case"
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
  # shellcheck disable=SC2086  # the case's words
  start_xvfb 1280x720 $xvfb_option
  start_openbox
  # shellcheck disable=SC2086  # the case's words
  full_screen "$what" $gl_env
  check "$what, lightshow.exe says the picture is shown without OpenGL 3.3 ($(tr -d '\r' <"$work/stderr"))" \
    grep -q '^lightshow: no OpenGL 3.3 (.*); the picture is shown without it' "$work/stderr"
  # shellcheck disable=SC2086  # the case's words
  env SDL_AUDIODRIVER=dummy $gl_env wine "$win/lightshow.exe" --gentle 2>"$work/stderr" &
  prog_pid=$!
  wid=$(wait_for_window)
  shoot_until "$work/gentle.png" left_edge_up
  check "$what, lightshow.exe --gentle shows the picture" left_edge_up "$work/gentle.png"
  press_escape "$wid"
  check "$what, Escape ends lightshow.exe --gentle with status 0 (got $status)" test "$status" = 0
  stop_openbox
done
checks_done
