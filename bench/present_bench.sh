#!/usr/bin/env bash
# The real program under Xvfb with pacing on: time from process start to the first white frame on
# screen, and, over a whole show (or the first SECONDS), the presents that missed their deadline
# by more than half a period. Usage: present_bench.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$1 seconds=${2:-}
src=$(cd "$(dirname "$0")/.." && pwd)
source "$src/tests/support/xvfb.sh"
cc -shared -fPIC -O2 -o "$work/swap_timer.so" "$src/bench/swap_timer.c" -ldl
start_xvfb 1024x768
for run in 1 2 3; do
  export SWAP_TIMER_OUT="$work/run$run" SWAP_TIMER_START_MS=$(date +%s%3N)
  timeout -s TERM 4 env LD_PRELOAD="$work/swap_timer.so" SDL_AUDIODRIVER=dummy "$build/lightshow" || true
  read -r first _ _ <"$work/run$run"
  echo "start-up to the first white frame: $first ms"
done
export SWAP_TIMER_OUT="$work/show" SWAP_TIMER_START_MS=$(date +%s%3N)
if [[ -n $seconds ]]; then
  timeout -s TERM "$seconds" env LD_PRELOAD="$work/swap_timer.so" SDL_AUDIODRIVER=dummy "$build/lightshow" || true
else
  LD_PRELOAD="$work/swap_timer.so" SDL_AUDIODRIVER=dummy "$build/lightshow"
fi
read -r _ presents missed <"$work/show"
echo "presents: $presents, missed deadlines: $missed"
