#!/usr/bin/env bash
# The gentle show beside FFmpeg's `photosensitivity` filter (default settings) on the same stretch
# of the show as drawn: each captured to MP4 as a viewer gets it, the drawn capture filtered
# losslessly (FFV1), and all three read back by the flash analyzer. Prints, as a Markdown table,
# each one's seconds over the limit by the deciding readings and its worst second, and how far the
# filter and the gentle show depart from the drawn capture: the mean difference in luma (Y', 0-1),
# in the seconds the drawn capture passes and in those it fails.
# Usage: flash_filters_bench.sh BUILD_DIR [FROM TO]   (seconds of the show; default the whole show)
set -euo pipefail
build=$1
range=()
[[ $# -ge 3 ]] && range=(--from "$2" --to "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../tools/quietly.sh"
capture=$build/lightshow-capture
quietly "$capture" "${range[@]}" --output "$work/drawn.mp4"
quietly "$capture" --gentle "${range[@]}" --output "$work/gentle.mp4"
ffmpeg -loglevel error -i "$work/drawn.mp4" -vf photosensitivity -c:v ffv1 -an "$work/ffmpeg.mkv"
for video in drawn.mp4 ffmpeg.mkv gentle.mp4; do
  status=0
  "$capture" --input "$work/$video" --flashes "$work/$video.json" >/dev/null 2>"$work/log" || status=$?
  # Status 3 says that some second is over the limit: a finding here, not a failure.
  (( status == 0 || status == 3 )) || { cat "$work/log" >&2; exit "$status"; }
  : >"$work/$video.departure"
  [[ $video == drawn.mp4 ]] && continue
  ffmpeg -loglevel error -i "$work/drawn.mp4" -i "$work/$video" -lavfi \
    "[0][1]blend=all_mode=difference,signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=$work/$video.departure" -f null -
done
python3 - "$work" "${2:-0}" <<'PY'
import json, sys
work, start = sys.argv[1], float(sys.argv[2])
failing = set(json.load(open(f"{work}/drawn.mp4.json"))["failing_seconds"])
print("| read back from | seconds over the limit | worst second | departs from the drawn capture in its safe seconds | in its failing seconds |")
print("|---|---|---|---|---|")
names = {"drawn.mp4": "the MP4 as drawn", "ffmpeg.mkv": "FFmpeg's filter on it", "gentle.mp4": "the gentle MP4"}
for video, name in names.items():
    report = json.load(open(f"{work}/{video}.json"))
    worst = report["worst"][0]
    # The frames' mean differences, one metadata line each, split by the drawn capture's verdicts.
    d = [float(line.split("=")[1]) / 255 for line in open(f"{work}/{video}.departure") if "YAVG" in line]
    mean = lambda fails: (lambda x: f"{sum(x) / len(x):.4f}" if x else "-")([x for i, x in enumerate(d) if (i // 60 in failing) == fails])
    print(f"| {name} | {len(report['failing_seconds'])} of {len(report['seconds'])} | {worst['flashes']} flashes at "
          f"{start + worst['second']:.0f} s | {mean(False) if d else '-'} | {mean(True) if d else '-'} |")
PY
