#!/usr/bin/env bash
# One whole show in real time under Xvfb, beside whatever else the machine runs (in
# `make system-test`, the rest of the suite on every core): it ends by itself with status 0, and the
# credits are presented within two frames of their place in the music (the dark phases within
# three) beyond the time the machine kept its threads from a CPU, measured against the audio
# callbacks' own clock (SDL's dummy driver).
# Usage: whole_show_test.sh PROGRAM [ARGUMENTS...]  (CI runs the show as drawn; with
# --gentle on llvmpipe the limiter's pass makes every frame dearer and holds the dark phases' onsets
# back where pixels flickered just before, so those bounds are the drawn show's)
set -euo pipefail
prog=$1; shift
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tests/support/xvfb.sh"
start_xvfb 1024x768
source "$src/tests/support/swap_timer.sh"
swap_timer=$(swap_timer_beside "$prog")

SWAP_TIMER_OUT="$work/presents" env LD_PRELOAD="$swap_timer" SDL_AUDIODRIVER=dummy "$prog" "$@" 2>"$work/stderr" &
prog_pid=$!
wait_exit "$prog_pid" 300
prog_pid=""
check "the show ends by itself with status 0 (got $status: $(tr '\n' ' ' <"$work/stderr"))" test "$status" = 0
cat "$work/presents"
# The pacing's part of each landmark's lag: the music's position when the program presented it,
# less the time its threads waited for a CPU since the last present handed over before the
# landmark was due (on a loaded machine, the scheduler alone can hold a frame back for several
# frames). The credits within two frames of their place; the dark phases, whose onsets come amid
# heavier frames, within three. None shown a quarter of a frame early: the clocks read in the
# program and here differ by the dummy driver's whole-millisecond sleeps, and the pacing presents
# up to a millisecond ahead of a refresh.
for landmark in dark1:50 dark2:50 dark3:50 dark4:50 credits:33.4; do
  name=${landmark%:*} most=${landmark#*:}
  handed=$(timer_value "$work/presents" "handed_${name}_ms")
  starved=$(timer_value "$work/presents" "starved_${name}_ms")
  [[ -n $handed ]] || fail "$name never appeared"
  check "$name presented $handed ms after its place in the music, $starved ms of it waiting for a CPU (allowed: -4.2 to $most after that wait)" \
    awk -v l="$handed" -v s="$starved" -v m="$most" 'BEGIN { exit !(l >= -4.2 && l - s <= m) }'
done
presents=$(timer_value "$work/presents" presents)
check "at most one present per frame ($presents presents)" test "$presents" -le 10214
checks_done
