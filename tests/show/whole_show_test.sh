#!/usr/bin/env bash
# One whole show in real time under Xvfb: it ends by itself with status 0 after the two white
# frames and its 10212 passes, that is 10214 presents, never faster than 60 per second.
set -euo pipefail
prog=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tests/support/xvfb.sh"
start_xvfb 1024x768
cc -shared -fPIC -O2 -o "$work/swap_timer.so" "$src/bench/swap_timer.c" -ldl

start=$(date +%s.%N)
SWAP_TIMER_OUT="$work/presents" env LD_PRELOAD="$work/swap_timer.so" SDL_AUDIODRIVER=dummy "$prog" 2>"$work/stderr" &
prog_pid=$!
wait_exit "$prog_pid" 300
prog_pid=""
elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
[[ $status == 0 ]] || fail "the show ended with status $status: $(cat "$work/stderr")"
read -r first_white presents missed <"$work/presents"
echo "whole show: $elapsed s, $presents presents from the first white frame, $missed missed their deadline"
[[ $presents == 10214 ]] || fail "$presents presents instead of 10214"
awk -v e="$elapsed" 'BEGIN { exit !(e >= 170.2) }' || fail "the show ran faster than 60 frames per second ($elapsed s)"
echo "1 passed, 0 failed"
