#!/usr/bin/env bash
# The captures made for publishing, as a Markdown table: the MP4 at the picture's own size, at
# 1080p and at 4K, and the lossless archive. For each, the size and speed of a capture of the show
# from FROM to TO, with its sound against the track, and how faithfully a short capture leading
# to each of eight moments keeps the picture there (build/capture_fidelity: PSNR against the
# still, beside what 4:2:0 and 4:4:4 allow; the error where the picture is flat).
# Usage: publish_bench.sh BUILD_DIR [FROM TO]   (default: 55 to 75 s)
set -euo pipefail
build=$1 from=${2:-55} to=${3:-75}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
outputs=("1024×768:show.mp4" "--size 1920x1080:hd.mp4 --size 1920x1080" "--size 3840x2160:uhd.mp4 --size 3840x2160" "archive (.mkv):archive.mkv")
# Each short capture starts a second before its moments, as a frame deep in a long capture would
# follow others (the moments of capture_fidelity).
clips=("10.2 12.5" "36.5 37.6" "60.2 61.3" "99 100.1" "139 140.1" "156.5 157.6" "165 166.1")

declare -A cell=() known=()
rows=()
add() {  # add COLUMN ROW TEXT: the table's rows in the order they first come
  [[ -n ${known["$2"]:-} ]] || { known["$2"]=1; rows+=("$2"); }
  cell["$2|$1"]=$3
}
capture() {  # capture NAME FROM TO [OPTIONS...]
  local name=$1 start=$2 end=$3; shift 3
  "$build/lightshow-capture" --from "$start" --to "$end" "$@" --output "$work/$name" 2>/dev/null
}
for output in "${outputs[@]}"; do
  column=${output%%:*}
  read -r name options <<<"${output#*:}"
  # shellcheck disable=SC2086  # $options is two words or none
  { started=$(date +%s.%N); capture "$name" "$from" "$to" $options; took=$(echo "$(date +%s.%N) - $started" | bc); }
  shown=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/$name")
  add "$column" "size per minute of show ($from-$to s)" "$(awk -v s="$(stat -c %s "$work/$name")" -v d="$shown" 'BEGIN { printf "%.0f MB", s / 1e6 * 60 / d }')"
  add "$column" "speed against real time ($from-$to s)" "$(awk -v t="$took" -v d="$shown" 'BEGIN { printf "%.2f×", d / t }')"
  while IFS=$'\t' read -r row text; do
    [[ $row == sound* ]] && add "$column" "$row" "$text"
  done < <("$build/capture_fidelity" "$work/$name" "$from" "$to")
  rm "$work/$name"
  for clip in "${clips[@]}"; do
    read -r start end <<<"$clip"
    # shellcheck disable=SC2086
    capture "$name" "$start" "$end" $options
    while IFS=$'\t' read -r row text; do
      [[ $row == sound* ]] || add "$column" "$row" "$text"
    done < <("$build/capture_fidelity" "$work/$name" "$start" "$end")
    rm "$work/$name"
  done
done

printf '| |'; for output in "${outputs[@]}"; do printf ' %s |' "${output%%:*}"; done; echo
printf '|---|'; for _ in "${outputs[@]}"; do printf -- '---|'; done; echo
for row in "${rows[@]}"; do
  printf '| %s |' "$row"
  for output in "${outputs[@]}"; do printf ' %s |' "${cell["$row|${output%%:*}"]:-}"; done
  echo
done
