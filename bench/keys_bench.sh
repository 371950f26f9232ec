#!/usr/bin/env bash
# The keys' costs, on the benchmark's two cores: a seek (bench/seek_bench.cpp) beside a video
# player's, ffmpeg finding the frame of 150 s in an MP4 of the show from 140 to 160 s as the
# capture writes it for publishing; and the CPU the real program under Xvfb takes over 5 s playing
# and over 5 s paused (utime + stime from /proc, SDL's dummy audio driver), the X server's beside.
# Prints a Markdown table.
# Usage: keys_bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
source "$src/tests/support/xvfb.sh"

echo "| what | median | fastest | slowest |"
echo "|---|---|---|---|"
"$build/seek_bench"
"$build/lightshow-capture" --from 140 --to 160 --output "$work/clip.mp4" >/dev/null 2>&1
times=()
for _ in 1 2 3 4 5; do
  begun=$(date +%s%N)
  ffmpeg -v error -ss 10 -i "$work/clip.mp4" -frames:v 1 -f null - </dev/null
  times+=($(( ($(date +%s%N) - begun) / 1000000 )))
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
  printf "| peer: ffmpeg, the frame of 150 s from an MP4 of 140-160 s (its start-up included) | %d ms | %d ms | %d ms |\n", t[3], t[1], t[5] }'

start_xvfb 1024x768
SDL_AUDIODRIVER=dummy "$build/lightshow" --from 30 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # utime + stime, in clock ticks
hz=$(getconf CLK_TCK)
# cpu_over_5s: the share of a core the program and the X server took over the next 5 s.
cpu_over_5s() {
  local p0 x0 p1 x1
  p0=$(ticks "$prog_pid") x0=$(ticks "$xvfb_pid")
  sleep 5
  p1=$(ticks "$prog_pid") x1=$(ticks "$xvfb_pid")
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" 'BEGIN { printf "%.1f %% of a core (the X server %.1f %%)", 100 * p / hz / 5, 100 * x / hz / 5 }'
}
sleep 2
playing=$(cpu_over_5s)
xdotool windowfocus --sync "$wid" key space
sleep 1
paused=$(cpu_over_5s)
echo "| the program playing, over 5 s | $playing | | |"
echo "| the program paused, over 5 s | $paused | | |"
kill "$prog_pid"; wait "$prog_pid" 2>/dev/null || true; prog_pid=""
