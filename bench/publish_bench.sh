#!/usr/bin/env bash
# The captures made for publishing, each of the show from FROM to TO (default: the whole show):
# the MP4 at the picture's own size, at 1080p and at 4K, and the lossless archive. For each, its
# size, the time it took against the show's own time, and how faithful it is (build/capture_fidelity:
# PSNR at the README's moments against the stills, beside what 4:2:0 allows, and the sound).
# Usage: publish_bench.sh BUILD_DIR [FROM TO]
set -euo pipefail
build=$1 from=${2:-0} to=${3:-170.05}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for output in "show.mp4" "hd.mp4 --size 1920x1080" "uhd.mp4 --size 3840x2160" "archive.mkv"; do
  read -r name size <<<"$output"
  start=$(date +%s.%N)
  # shellcheck disable=SC2086  # $size is two words or none
  "$build/lightshow-capture" --from "$from" --to "$to" $size --output "$work/$name" 2>/dev/null
  took=$(echo "$(date +%s.%N) - $start" | bc)
  awk -v n="$name" -v s="$(stat -c %s "$work/$name")" -v t="$took" -v d="$(echo "$to - $from" | bc)" \
    'BEGIN { printf "%s: %.0f MB, %.0f s for %.0f s of show (%.2f x real time)\n", n, s / 1e6, t, d, d / t }'
  "$build/capture_fidelity" "$work/$name" "$from" "$to"
  rm "$work/$name"
done
