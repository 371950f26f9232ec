#!/usr/bin/env bash
# The real program on an X server without GLX (Xvfb -extension GLX): the show plays all the same,
# the picture scaled on the CPU between black bars, full screen and in a window; it says so in one
# line; Escape ends it within a second; --from 165.3 shows the credits, and so does the gentle
# way, which needs no GL either. With GLX but no 3.3 context, the window made for GL is never seen.
# (The shapes at many sizes, with and without a window manager: display_test.sh, run without GLX
# too.)
set -euo pipefail
prog=$1
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
black() { read -r _ max < <(area "$1" "$2"); [[ $max == 0 ]]; }

start_xvfb 1600x900 -extension GLX
if xdpyinfo | grep -q GLX; then fail "the X server offers GLX even so"; fi

# Full screen, and in a 16:9 window: the picture (WxH+X+Y in the window) between bars beside it.
for case in "full screen||1600x900|1200x900+200+0" "--window 800x450|--window 800x450|800x450|600x450+100+0"; do
  IFS='|' read -r what args size picture <<<"$case"
  IFS='x+' read -r pw ph px py <<<"$picture"
  # shellcheck disable=SC2086  # the case's words
  SDL_AUDIODRIVER=dummy "$prog" $args 2>"$work/stderr" &
  prog_pid=$!
  wid=$(wait_for_window)
  place=$(window_place "$wid")
  check "without GLX, $what: a window of $size ($place)" test "${place%%+*}" = "$size"
  in_window() { convert "$1" -crop "$place" +repage "$work/window.png" && picture_up "$work/window.png"; }
  edges=("8x${ph}+${px}+${py}" "8x${ph}+$((px + pw - 8))+${py}" "${pw}x4+${px}+${py}" "${pw}x4+${px}+$((py + ph - 4))")
  shoot_until "$work/screen.png" in_window >/dev/null
  for strip in "${edges[@]}"; do check "without GLX, $what: the picture reaches $strip" bright "$work/window.png" "$strip"; done
  check "without GLX, $what: black bar on the left" black "$work/window.png" "${px}x${ph}+0+0"
  check "without GLX, $what: black bar on the right" black "$work/window.png" "${px}x${ph}+$((px + pw))+0"
  press_escape "$wid"
  check "without GLX, $what: Escape ends the show with status 0 within a second (got $status)" test "$status" = 0
  check "without GLX, $what: one line on stderr ($(cat "$work/stderr"))" test "$(grep -c . "$work/stderr")" = 1
  check "without GLX, $what: the line says the picture is shown without OpenGL 3.3 and why" \
    grep -q '^lightshow: no OpenGL 3.3 (GLX is not supported); the picture is shown without it' "$work/stderr"
done

# From 165.3 s: the credits at once, in the picture between the bars.
SDL_AUDIODRIVER=dummy "$prog" --from 165.3 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
shoot_until "$work/credits.png" shows_credits 1200x900+200+0
check "without GLX, --from 165.3: the credits are on screen" shows_credits 1200x900+200+0 "$work/credits.png"
press_escape "$wid"
check "without GLX, --from 165.3: Escape ends it with status 0 ($status)" test "$status" = 0

# The gentle way to watch needs no GL: the picture, limited on the CPU, on screen.
SDL_AUDIODRIVER=dummy "$prog" --gentle --from 165.3 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
shoot_until "$work/gentle.png" shows_credits 1200x900+200+0
check "without GLX, --gentle --from 165.3: the credits are on screen" shows_credits 1200x900+200+0 "$work/gentle.png"
press_escape "$wid"
check "without GLX, --gentle: Escape ends it with status 0 ($status)" test "$status" = 0

# GLX without a 3.3 core context (as a driver offering only older OpenGL): the window made for GL
# goes before it is ever seen; the one window mapped is the one showing the picture.
start_xvfb 1024x768
stdbuf -oL xev -root -event substructure -event property >"$work/xev" &
at_exit kill "$!"
# Listening once it sees a property of the root window change.
for _ in $(seq 200); do
  grep -q PropertyNotify "$work/xev" && break
  xprop -root -f LIGHTSHOW_TEST 8s -set LIGHTSHOW_TEST ready
  sleep 0.05
done
grep -q PropertyNotify "$work/xev" || fail "xev sees no event on the root window"
MESA_GL_VERSION_OVERRIDE=3.1 SDL_AUDIODRIVER=dummy "$prog" --window 640x480 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
in_window() { convert "$1" -crop "$(window_place "$wid")" +repage "$work/window.png" && picture_up "$work/window.png"; }
shoot_until "$work/screen.png" in_window >/dev/null
press_escape "$wid"
check "no 3.3 context: Escape ends the show with status 0 (got $status)" test "$status" = 0
check "no 3.3 context: the line says the picture is shown without OpenGL 3.3 ($(cat "$work/stderr"))" \
  grep -q '^lightshow: no OpenGL 3.3 (.*); the picture is shown without it' "$work/stderr"
check "no 3.3 context: one window mapped, not the one made for GL first ($(grep -c MapNotify "$work/xev") mapped)" \
  test "$(grep -c MapNotify "$work/xev")" = 1

checks_done
