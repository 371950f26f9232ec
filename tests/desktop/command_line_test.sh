#!/usr/bin/env bash
# The real program's options under Xvfb: bad values end it with one line and status 2 before
# anything opens; --help and --version; a screen that is not there is named with those that are;
# --window opens a window of that size with the picture 4:3 inside it, which Escape or its close
# button ends; --from starts the show and its music at that moment, the picture moving with the
# music at once; --audio-delay keeps the picture that much behind the music as the device plays it.
set -euo pipefail
prog=$1 send_close=$2 track=$3
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/../support/swap_timer.sh"
black() { read -r _ max < <(area "$1" "$2"); [[ $max == 0 ]]; }
one_line() { [[ $(wc -l <"$1") == 1 ]] && grep -q "^lightshow: $2" "$1"; }  # one_line FILE TEXT

# Bad values, without a display: a program that opened anything first would fail otherwise
# (no display) or leave its disk audio file behind.
for args in "--from -3" "--from 999" "--from abc" "--seed abc" "--display seven" "--audio-delay 5000" "--window 10x10" "--window 16385x768" "--window 1024x16385" "--bogus"; do
  status=0
  # shellcheck disable=SC2086  # the words of one case
  env -u DISPLAY SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/bad.raw" "$prog" $args >"$work/out" 2>"$work/err" || status=$?
  check "$args: status 2 ($status)" test "$status" = 2
  check "$args: one line naming it ($(head -c 200 "$work/err"))" one_line "$work/err" ".*${args#* }"
  check "$args: nothing opened" test ! -e "$work/bad.raw"
  check "$args: nothing on stdout" test ! -s "$work/out"
done

"$prog" --help >"$work/help"
for option in --gentle --window --display --from --audio-delay --loop --seed --version; do
  check "--help lists $option" grep -q -- "$option" "$work/help"
done
check "--version prints the version ($("$prog" --version))" grep -Eq '^lightshow [0-9]+\.[0-9]+\.[0-9]+$' <("$prog" --version)

start_xvfb 1024x768
status=0
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/none.raw" "$prog" --display 3 2>"$work/err" || status=$?
check "--display 3: status 2 ($status)" test "$status" = 2
check "--display 3: one line naming the screens there are ($(cat "$work/err"))" one_line "$work/err" "there is no screen 3; the screens are 0 (.*1024x768)"
check "--display 3: said before the sound opened" test ! -e "$work/none.raw"

# A 16:9 window: the picture 600x450 in its middle, black bars 100 pixels wide beside it.
SDL_AUDIODRIVER=dummy "$prog" --window 800x450 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
place=$(window_place "$wid")
check "--window 800x450: a window of that size ($place)" test "${place%%+*}" = 800x450
window_up() { convert "$1" -crop "$place" +repage "$work/window.png" && picture_up "$work/window.png"; }
edges=(8x450+100+0 8x450+692+0 600x4+100+0 600x4+100+446)
shoot_until "$work/screen.png" window_up >/dev/null
for strip in "${edges[@]}"; do check "--window: the picture reaches $strip" bright "$work/window.png" "$strip"; done
check "--window: black bar on the left" black "$work/window.png" 100x450+0+0
check "--window: black bar on the right" black "$work/window.png" 100x450+700+0
press_escape "$wid"
check "--window: Escape ends it with status 0 ($status)" test "$status" = 0

SDL_AUDIODRIVER=dummy "$prog" --window 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
"$send_close" "$wid"
wait_exit "$prog_pid" 1; prog_pid=""
check "--window: its close button ends it with status 0 ($status)" test "$status" = 0

# From 165.3 s, full screen: the credits are on screen at once, not the white opening, for the
# five seconds left of the show.
SDL_AUDIODRIVER=dummy "$prog" --from 165.3 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
shoot_until "$work/credits.png" shows_credits 1024x768+0+0
check "--from 165.3: the credits are on screen" shows_credits 1024x768+0+0 "$work/credits.png"
kill "$prog_pid"; wait "$prog_pid" 2>/dev/null || true; prog_pid=""

# From 100 s, the music the device plays is the track from 100 s on, and the picture moves with it
# within a second of its start, beyond what the program's threads and the X server's waited for a
# CPU meanwhile: a screenshot begun after that which still shows the picture as it was at the start
# says it stood.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$prog" --from 100 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
second=$(( 44100 * 4 ))  # bytes
# The music has started once the device was given more than silence (the size read first: the
# file grows meanwhile).
for _ in $(seq 600); do
  size=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
  (( size > 0 )) && (( size > $(leading_zeros "$work/audio.raw") )) && break
  sleep 0.02
done
begun=$(date +%s.%N) waited0=$(run_delay_ms "$prog_pid" "$xvfb_pid")
import -window root "$work/started.png"
moved="" late=""
while [[ -z $moved && -z $late ]]; do
  shot_at=$(date +%s.%N) waited=$(( $(run_delay_ms "$prog_pid" "$xvfb_pid") - waited0 ))
  late=$(awk -v b="$begun" -v t="$shot_at" -v w="$waited" 'BEGIN { if (t > b + 1 + w / 1000) printf "%.2f", t - b }')
  import -window root "$work/now.png"
  # More than a hundredth of the picture changed, the show still on: its lines turn and travel
  # from frame to frame.
  (( $(compare -metric AE -fuzz 5% "$work/started.png" "$work/now.png" null: 2>&1 | cut -d' ' -f1) > 1024 * 768 / 100 )) &&
    kill -0 "$prog_pid" 2>/dev/null && moved=yes
done
check "--from 100: the picture moves within a second of the music's start (it stood still $late s later, $waited ms of that waiting for a CPU)" test -n "$moved"
for _ in $(seq 600); do (( $(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0) > 2 * second )) && break; sleep 0.05; done
kill "$prog_pid"; wait "$prog_pid" 2>/dev/null || true; prog_pid=""
oggdec -Q -R -o "$work/ref.raw" "$track"
lead=$(leading_zeros "$work/audio.raw")
check "--from 100: the device plays the track from 100 s, after $lead bytes of silence" \
  cmp -s -n "$second" -i "$lead:$(( 100 * second ))" "$work/audio.raw" "$work/ref.raw"

# --audio-delay D: the picture follows the music D ms after the device plays it, late or (D < 0)
# early. From 40 s, the second dark phase begins 2.1 s on; the swap timer, told the delay, judges
# its present against the device's own clock, as the whole show's landmarks are judged. It is on
# screen (the top row its grey) before the program is ended, and so recorded.
swap_timer=$(swap_timer_beside "$prog")
dark_top() { read -r mean _ < <(area "$1" 1024x1+0+10); awk -v m="$mean" 'BEGIN { exit !(m > 0.05 && m < 0.3) }'; }
for delay in 0 300 -200; do
  rm -f "$work/presents"
  SWAP_TIMER_OUT="$work/presents" SWAP_TIMER_FROM_S=40 SWAP_TIMER_DELAY_MS=$delay LD_PRELOAD="$swap_timer" \
    SDL_AUDIODRIVER=dummy "$prog" --from 40 --audio-delay "$delay" 2>"$work/stderr" &
  prog_pid=$!
  wait_for_window >/dev/null
  shoot_until "$work/dark.png" dark_top
  kill "$prog_pid"; wait_exit "$prog_pid" 1; prog_pid=""
  why=$(late_landmark "$work/presents" dark2) || why+=" (the program ended with status $status)"
  check "--audio-delay $delay: the second dark phase on time against the music $delay ms after the device plays it${why:+: $why}" \
    test -z "$why"
done

checks_done
