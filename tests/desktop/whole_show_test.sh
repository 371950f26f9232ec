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
source "$src/tests/support/checks.sh"
start_xvfb 1024x768
source "$src/tests/support/swap_timer.sh"
swap_timer=$(swap_timer_beside "$prog")

SWAP_TIMER_OUT="$work/presents" env LD_PRELOAD="$swap_timer" SDL_AUDIODRIVER=dummy "$prog" "$@" 2>"$work/stderr" &
prog_pid=$!
wait_exit "$prog_pid" 300
prog_pid=""
[[ $status == 0 ]] || fail "the show ended with status $status: $(cat "$work/stderr")"
cat "$work/presents"
# Each landmark on time against the music (late_landmark says what that allows).
for name in dark1 dark2 dark3 dark4 credits; do
  why=$(late_landmark "$work/presents" "$name") || true
  check "$name on time${why:+: $why}" test -z "$why"
done
presents=$(timer_value "$work/presents" presents)
check "at most one present per frame ($presents presents)" test "$presents" -le 10214
checks_done
