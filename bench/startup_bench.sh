#!/usr/bin/env bash
# The real program under Xvfb (SDL's dummy audio driver): from its start to the first frame of the
# show on screen, from the beginning (the white opening) and from 166 s (--from 166: the credits,
# the passes before them run at start-up). Five starts each; prints a Markdown table.
# Usage: startup_bench.sh BUILD_DIR
set -euo pipefail
build=$1
src=$(cd "$(dirname "$0")/.." && pwd)
source "$src/tests/support/xvfb.sh"
source "$src/tests/support/swap_timer.sh"
swap_timer=$(swap_timer_beside "$build/lightshow")
start_xvfb 1024x768

echo "| start | to the first frame on screen: median | fastest | slowest |"
echo "|---|---|---|---|"
for args in "" "--from 166"; do
  times=()
  for run in 1 2 3 4 5; do
    # The first frame either way has a white centre: the opening, or the credits' background.
    export SWAP_TIMER_OUT="$work/run" SWAP_TIMER_START_MS=$(date +%s%3N)
    # shellcheck disable=SC2086  # the options' words
    timeout -s TERM 3 env LD_PRELOAD="$swap_timer" SDL_AUDIODRIVER=dummy "$build/lightshow" $args || true
    times+=("$(timer_value "$work/run" first_white_ms)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v what="\`lightshow${args:+ $args}\`" '
    { t[NR] = $1 } END { printf "| %s | %.0f ms | %.0f ms | %.0f ms |\n", what, t[3], t[1], t[5] }'
done
