#!/usr/bin/env bash
# The captures made for publishing, each of the show from FROM to TO (default: the whole show):
# the MP4 at the picture's own size, at 1080p and at 4K, and the lossless archive. For each, its
# size, the time it took against the show's own time, and how faithful it is (build/capture_fidelity:
# PSNR at the README's moments against the stills, beside what 4:2:0 and 4:4:4 allow, and the sound).
# Usage: publish_bench.sh BUILD_DIR [FROM TO]
set -euo pipefail
build=$1
range=()
[[ $# -ge 3 ]] && range=(--from "$2" --to "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for output in "show.mp4" "hd.mp4 --size 1920x1080" "uhd.mp4 --size 3840x2160" "archive.mkv"; do
  read -r name size <<<"$output"
  start=$(date +%s.%N)
  # shellcheck disable=SC2086  # $size is two words or none
  "$build/lightshow-capture" "${range[@]}" $size --output "$work/$name" 2>/dev/null
  took=$(echo "$(date +%s.%N) - $start" | bc)
  shown=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/$name")
  awk -v n="$name" -v s="$(stat -c %s "$work/$name")" -v t="$took" -v d="$shown" \
    'BEGIN { printf "%s: %.0f MB, %.0f s for %.1f s of show (%.2f x real time)\n", n, s / 1e6, t, d, d / t }'
  "$build/capture_fidelity" "$work/$name" "${range[@]:1:1}" "${range[@]:3:1}"
  rm "$work/$name"
done
