#!/usr/bin/env bash
# One whole show in real time under Xvfb: it ends by itself with status 0 after 10212 passes
# and the two white frames, that is 10214 presents at 60 per second.
set -euo pipefail
prog=$1
source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1024x768

start=$(date +%s.%N)
SDL_AUDIODRIVER=dummy "$prog" 2>"$work/stderr" &
prog_pid=$!
wait_exit "$prog_pid" 240
prog_pid=""
elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
[[ $status == 0 ]] || fail "the show ended with status $status: $(cat "$work/stderr")"
echo "whole show: ${elapsed} s"
# 10214 presents take 170.23 s; start-up adds a little, and a late pass is never caught up.
awk -v e="$elapsed" 'BEGIN { exit !(e >= 170.2 && e < 173) }' || fail "the show took $elapsed s"
echo "1 passed, 0 failed"
