#!/usr/bin/env bash
# `make measure`: every measurement that the documents quote, each written by bench/stamp.sh to
# docs/measurements/ with the command and the commit it measured. Takes the better part of an
# hour: the whole show is rendered several times over, gently and as drawn.
# Usage: measure.sh BUILD_DIR [NAME...]   (default: all of them)
set -euo pipefail
build=$(cd "$1" && pwd); shift
here=$(cd "$(dirname "$0")" && pwd)
declare -A measurements=(
  [flashes]="The whole show's flashes, as drawn and gently|$here/flash_reports.sh $build"
  [gentle]="The gentle show against the show as drawn|$build/gentle_bench"
  [flash-filters]="The gentle MP4 beside FFmpeg's photosensitivity filter|$here/flash_filters_bench.sh $build"
  [gentle-stills]="The show as drawn and gently|$here/gentle_stills.sh $build"
  [startup]="Start-up|$here/startup_bench.sh $build"
)
names=("$@")
[[ ${#names[@]} -gt 0 ]] || names=(flashes gentle flash-filters gentle-stills startup)
for name in "${names[@]}"; do
  [[ -n ${measurements[$name]:-} ]] || { echo "no measurement named $name; there are: ${!measurements[*]}" >&2; exit 2; }
  IFS='|' read -r title command <<<"${measurements[$name]}"
  # shellcheck disable=SC2086  # the command's words
  "$here/stamp.sh" "$name" "$title" $command
done
