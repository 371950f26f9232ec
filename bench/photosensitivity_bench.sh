#!/usr/bin/env bash
# The gentle show beside FFmpeg's `photosensitivity` filter (default settings) on the same stretch
# of the show as drawn: each captured to MP4 as a viewer gets it, the drawn capture filtered
# losslessly (FFV1), and all three read back by the flash analyzer. Prints each one's seconds over
# the limit by each reading, and its worst second; and how far the filter and the gentle show
# depart from the drawn capture: the mean difference in luma (Y', 0-1), in the seconds the drawn
# capture passes and in those it fails.
# Usage: photosensitivity_bench.sh BUILD_DIR FROM TO   (seconds of the show)
set -euo pipefail
build=$1 from=$2 to=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../tools/quietly.sh"
capture=$build/lightshow-capture
quietly "$capture" --from "$from" --to "$to" --output "$work/drawn.mp4"
quietly "$capture" --gentle --from "$from" --to "$to" --output "$work/gentle.mp4"
ffmpeg -loglevel error -i "$work/drawn.mp4" -vf photosensitivity -c:v ffv1 -an "$work/ffmpeg.mkv"
for video in drawn.mp4 ffmpeg.mkv gentle.mp4; do
  status=0
  "$capture" --input "$work/$video" --flashes "$work/$video.json" >/dev/null 2>"$work/log" || status=$?
  # Status 3 says that some second is over the limit: a finding here, not a failure.
  (( status == 0 || status == 3 )) || { cat "$work/log" >&2; exit "$status"; }
  departure=$work/$video.departure
  : >"$departure"
  if [[ $video != drawn.mp4 ]]; then
    ffmpeg -loglevel error -i "$work/drawn.mp4" -i "$work/$video" -lavfi \
      "[0][1]blend=all_mode=difference,signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=$departure" -f null -
  fi
  python3 - "$work/$video.json" "$video" "$from" "$work/drawn.mp4.json" "$departure" <<'PY'
import json, sys
report, name, start = json.load(open(sys.argv[1])), sys.argv[2], float(sys.argv[3])
worst = report["worst"][0]
by = ", ".join(f"{r} {len(s)}" for r, s in report["failing_seconds_by_reading"].items())
print(f"{name:11} {len(report['failing_seconds'])} seconds over (by reading: {by}); "
      f"worst {start + worst['second']:.0f} s, {worst['flashes']} flashes")
# The frames' mean differences, one metadata line each, split by the drawn capture's verdicts.
differences = [float(line.split("=")[1]) / 255 for line in open(sys.argv[5]) if "YAVG" in line]
if differences:
    failing = set(json.load(open(sys.argv[4]))["failing_seconds"])
    for verdict, fails in (("safe", False), ("failing", True)):
        d = [x for i, x in enumerate(differences) if (i // 60 in failing) == fails]
        if d:
            print(f"{'':11} departs from the drawn capture in its {verdict} seconds by {sum(d) / len(d):.4f} (mean luma difference)")
PY
done
