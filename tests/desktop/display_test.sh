#!/usr/bin/env bash
# The real program's picture on Xvfb screens of several sizes, with a window manager (openbox) and
# without one: the white opening fills the largest centred 4:3 area, the bars beside it are exactly
# black, and on a 2048x1536 screen every picture pixel is an exact 2x2 block; the window manager
# holds the window full screen.
# Usage: display_test.sh PROGRAM [XVFB_OPTION...]  (-extension GLX: the screens without GLX)
set -euo pipefail
prog=$1; shift
xvfb_options=("$@")
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
black() { read -r _ max < <(area "$1" "$2"); [[ $max == 0 ]]; }

for wm in none openbox; do
  for size in 1024x768 1600x900 1920x1080 2048x1536; do
    W=${size%x*} H=${size#*x}
    # The picture's area: the largest 4:3 area, centred.
    read -r pw ph px py < <(awk -v W="$W" -v H="$H" 'BEGIN {
      s = W / 1024 < H / 768 ? W / 1024 : H / 768; w = int(1024 * s + 0.5); h = int(768 * s + 0.5)
      print w, h, int((W - w) / 2), int((H - h) / 2) }')
    edges=("8x${ph}+${px}+${py}" "8x${ph}+$((px + pw - 8))+${py}" "${pw}x4+${px}+${py}" "${pw}x4+${px}+$((py + ph - 4))")

    start_xvfb "$size" "${xvfb_options[@]}"
    [[ $wm == openbox ]] && start_openbox
    SDL_AUDIODRIVER=dummy "$prog" 2>"$work/stderr" &
    prog_pid=$!
    wid=$(wait_for_window)
    shot="$work/$wm-$size.png"
    shoot_until "$shot" picture_up >/dev/null
    # A window manager keeps it full screen (above panels and docks), not merely as large.
    [[ $wm == openbox ]] && check "$size, openbox: the window manager holds it full screen" \
      grep -q _NET_WM_STATE_FULLSCREEN <(xprop -id "$wid" _NET_WM_STATE)
    kill "$prog_pid"; wait "$prog_pid" 2>/dev/null || true; prog_pid=""
    stop_openbox
    stop_xvfb

    what="$size, $wm"
    for strip in "${edges[@]}"; do
      check "$what: the picture reaches $strip" bright "$shot" "$strip"
    done
    if (( px > 0 )); then
      check "$what: black bar on the left" black "$shot" "${px}x${H}+0+0"
      check "$what: black bar on the right" black "$shot" "$((W - px - pw))x${H}+$((px + pw))+0"
    fi
    if (( py > 0 )); then
      check "$what: black bar above" black "$shot" "${W}x${py}+0+0"
      check "$what: black bar below" black "$shot" "${W}x$((H - py - ph))+0+$((py + ph))"
    fi
    if [[ $size == 2048x1536 ]]; then
      convert "$shot" -sample 50% -sample 200% "$work/blocks.png"
      differing=$(compare -metric AE "$shot" "$work/blocks.png" null: 2>&1 || true)
      check "$what: every picture pixel an exact 2x2 block ($differing window pixels differ)" test "$differing" = 0
    fi
  done
done
checks_done
