#!/usr/bin/env bash
# One whole show in real time under Xvfb, with a busy loop on every core beside it: it ends by
# itself with status 0, and the credits appear within two frames of their place in the music
# (the dark phases within three), measured against the audio callbacks' own clock (SDL's dummy
# driver). Usage: whole_show_test.sh PROGRAM [ARGUMENTS...]  (CI runs the show as drawn; with
# --gentle on llvmpipe the limiter's pass makes every frame dearer and holds the dark phases' onsets
# back where pixels flickered just before, so those bounds are the drawn show's)
set -euo pipefail
prog=$1; shift
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tests/support/xvfb.sh"
start_xvfb 1024x768
cc -shared -fPIC -O2 $(sdl2-config --cflags) -o "$work/swap_timer.so" "$src/bench/swap_timer.c" -ldl -lpthread

busy=()
for _ in $(seq "$(nproc)"); do (while :; do :; done) & busy+=($!); done
stop_busy() { kill "${busy[@]}" 2>/dev/null || true; wait "${busy[@]}" 2>/dev/null || true; }
trap 'stop_busy; cleanup' EXIT

SWAP_TIMER_OUT="$work/presents" env LD_PRELOAD="$work/swap_timer.so" SDL_AUDIODRIVER=dummy "$prog" "$@" 2>"$work/stderr" &
prog_pid=$!
wait_exit "$prog_pid" 300
prog_pid=""
stop_busy
[[ $status == 0 ]] || fail "the show ended with status $status: $(cat "$work/stderr")"
cat "$work/presents"
# The credits within two frames; the dark phases, whose onsets come amid heavier frames, within three.
for landmark in dark1:50 dark2:50 dark3:50 dark4:50 credits:33.4; do
  name=${landmark%:*} most=${landmark#*:}
  lag=$(awk -v k="lag_${name}_ms" '$1 == k { print $2 }' "$work/presents")
  [[ -n $lag ]] || fail "$name never appeared"
  awk -v l="$lag" -v m="$most" 'BEGIN { exit !(l >= -2 && l <= m) }' ||
    fail "$name appeared $lag ms after its place in the music (allowed: 0 to $most)"
done
presents=$(awk '$1 == "presents" { print $2 }' "$work/presents")
(( presents <= 10214 )) || fail "$presents presents: more than one per frame"
echo "1 passed, 0 failed"
