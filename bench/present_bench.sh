#!/usr/bin/env bash
# The real program under Xvfb, paced by the music (SDL's dummy audio driver): from the first white
# frame to the music's start, then whole shows alone and beside busy loops: the picture's lag
# behind the music at the four dark phases and the credits, the frames not presented, the longest
# gap between presents, as Markdown tables. (The start-up itself: startup_bench.sh.)
# Usage: present_bench.sh [--without-glx] [--gentle] BUILD_DIR [BUSY_LOOPS...]   (default: 0 1 2)
#   --without-glx: on an X server without GLX, where the picture is shown without GL
#   --gentle: the gentle show
set -euo pipefail
xvfb_options=()
way=()
[[ ${1:-} == --without-glx ]] && { xvfb_options=(-extension GLX); shift; }
[[ ${1:-} == --gentle ]] && { way=(--gentle); shift; }
build=$1; shift
loads=("${@:-0}")
[[ $# -gt 0 ]] || loads=(0 1 2)
src=$(cd "$(dirname "$0")/.." && pwd)
source "$src/tests/support/xvfb.sh"
source "$src/tests/support/swap_timer.sh"
swap_timer=$(swap_timer_beside "$build/lightshow")
start_xvfb 1024x768 "${xvfb_options[@]}"

printf '| from the first white frame to the music | '
for run in 1 2 3; do
  export SWAP_TIMER_OUT="$work/run$run"
  timeout -s TERM 4 env LD_PRELOAD="$swap_timer" SDL_AUDIODRIVER=dummy "$build/lightshow" "${way[@]}" || true
  printf '%s ms ' "$(timer_value "$work/run$run" music_after_white_ms)"
done
echo '(three starts) |'
echo
echo '| busy loops beside it | 1st dark phase | 2nd | 3rd | 4th | credits | frames not shown (of 10214) | the 10 s with fewest shown | longest gap between presents | music pace |'
echo '|---|---|---|---|---|---|---|---|---|---|'
for load in "${loads[@]}"; do
  busy=()
  for _ in $(seq "$load"); do (while :; do :; done) & busy+=($!); done
  export SWAP_TIMER_OUT="$work/show$load"
  LD_PRELOAD="$swap_timer" SDL_AUDIODRIVER=dummy "$build/lightshow" "${way[@]}"
  [[ ${#busy[@]} -gt 0 ]] && { kill "${busy[@]}"; wait "${busy[@]}" 2>/dev/null || true; }
  f=$work/show$load
  printf '| %s | %s | %s | %s | %s | %s | %s | %s %% at %s s | %s ms at %.1f s | %s |\n' "$load" "$(timer_value "$f" lag_dark1_ms)" \
    "$(timer_value "$f" lag_dark2_ms)" "$(timer_value "$f" lag_dark3_ms)" "$(timer_value "$f" lag_dark4_ms)" "$(timer_value "$f" lag_credits_ms)" \
    "$((10214 - $(timer_value "$f" presents)))" "$(timer_value "$f" worst_stretch_pct)" "$(timer_value "$f" worst_stretch_at_s)" \
    "$(timer_value "$f" longest_gap_ms)" "$(awk -v ms="$(timer_value "$f" longest_gap_at_ms)" 'BEGIN { print ms / 1000 }')" "$(timer_value "$f" device_pace)"
done
echo
echo "Lags: ms of the music by the audio callbacks' clock, when the first frame showing the landmark"
echo "returned from its present. The 10 s with fewest shown: the 10-s stretch of the music with the"
echo "fewest presents, as a share of its 600 frames, and where it begins. Music pace: ms of music per ms"
echo "of the clock, which SDL's dummy driver, sleeping in whole milliseconds, keeps only roughly: a"
echo "faster pace makes more frames fall due than 60 a second."
