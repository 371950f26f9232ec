#!/usr/bin/env bash
# The capture's speed and memory on 2 cores (taskset -c $CORES, 0,1 unless told; llvmpipe told to
# use 2 threads), for each build given: an MP4 of FROM to TO at the picture's own size and at
# --size 1920x1080. The speed against real time; the CPU time of the capture itself (sampled from
# /proc while it runs) and of its ffmpeg; how long the capture's threads waited for a CPU held by
# ffmpeg or by anything else on those cores (the kernel's run delay); the peak memory of the
# capture and of the larger of it and ffmpeg (/usr/bin/time -v). A Markdown table.
# Usage: capture_bench.sh [NAME=]BUILD_DIR... [-- FROM TO]   (default: 55 to 75 s; NAME heads its rows)
set -euo pipefail
builds=() names=()
while [[ $# -gt 0 && $1 != -- ]]; do
  if [[ $1 == *=* ]]; then names+=("${1%%=*}"); else names+=("$1"); fi
  builds+=("$(cd "${1#*=}" && pwd)")
  shift
done
[[ ${1:-} == -- ]] && shift
from=${1:-55} to=${2:-75}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tick=$(getconf CLK_TCK)
cores=${CORES:-0,1}

echo "| build | frame | real time against the show's $(awk -v a="$from" -v b="$to" 'BEGIN { print b - a }') s | CPU: the capture, its ffmpeg | the capture's threads waited for a CPU | peak memory: the capture, the larger of it and ffmpeg |"
echo '|---|---|---|---|---|---|'
for i in "${!builds[@]}"; do
  build=${builds[$i]}
  for size in "" "--size 1920x1080"; do
    out="$work/show.mp4"
    # shellcheck disable=SC2086  # $size is two words or none
    LP_NUM_THREADS=2 taskset -c "$cores" /usr/bin/time -v -o "$work/time" \
      "$build/lightshow-capture" --from "$from" --to "$to" $size --output "$out" 2>/dev/null &
    timer=$!
    pid=
    until [[ -n $pid ]] || ! kill -0 $timer 2>/dev/null; do pid=$(pgrep -P $timer -x lightshow-captu || true); sleep 0.05; done
    hwm=0 ticks=0 delay=0
    while [[ -n $pid ]] && status=$(cat "/proc/$pid/status" 2>/dev/null) && stat=$(cat "/proc/$pid/stat" 2>/dev/null); do
      hwm=$(awk '/^VmHWM/ { print $2 }' <<<"$status")
      ticks=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' <<<"$stat")
      delay=$(cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk -v d="$delay" '{ s += $2 } END { print (s / 1e9 > d ? s / 1e9 : d) }')
      sleep 0.2
    done
    wait $timer
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time")
    cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { print s }' "$work/time")
    most=$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time")
    shown=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out")
    rm -f "$out"
    awk -v b="${names[$i]}" -v sz="${size:-1024x768}" -v w="$wall" -v d="$shown" -v c="$cpu" -v t="$ticks" -v k="$tick" -v h="$hwm" -v m="$most" \
      -v r="$delay" 'BEGIN { own = t / k; printf "| %s | %s | %.2f× (%.1f s for %.1f s) | %.1f s, %.1f s | %.1f s | %.0f MB, %.0f MB |\n",
        b, sz, d / w, w, d, own, c - own, r, h / 1024, m / 1024 }'
  done
done
