#!/usr/bin/env bash
# `make measure`: every measurement that the documents quote, each written by bench/stamp.sh to
# docs/measurements/ with the command and the commit it measured. Takes about an hour and a half:
# the whole show is rendered and played several times over, gently and as drawn.
# Usage: measure.sh BUILD_DIR [NAME...]   (default: all of them)
set -euo pipefail
build=$(cd "$1" && pwd); shift
here=$(cd "$(dirname "$0")" && pwd)
declare -A measurements=(
  [flashes]="The whole show's flashes, as drawn and gently|$here/flash_reports.sh $build"
  [limiter]="The gentle mode's flash limiter alone, on 2 cores and in WebAssembly|$here/limiter_table.sh $build"
  [gentle]="The gentle show against the show as drawn|$build/gentle_bench"
  [flash-filters]="The gentle MP4 beside FFmpeg's photosensitivity filter|$here/flash_filters_bench.sh $build"
  [gentle-stills]="The show as drawn and gently|$here/gentle_stills.sh $build"
  [startup]="Start-up|$here/startup_bench.sh $build"
  [show-render]="The whole show's passes off screen, llvmpipe|$build/show_render_bench 3"
  [draw]="The drawing layer: a heavy frame and the fill rate|$build/draw_bench"
  [cpu-render]="The CPU renderer beside llvmpipe and pixman, on 2 cores|$here/cpu_render_table.sh $build"
  [decode]="Decoding the track|$build/decode_bench"
  [present]="The live show under Xvfb: the picture against the music|$here/present_bench.sh $build 0 1 2"
  [present-without-gl]="The live show under Xvfb without GLX: the picture against the music|$here/present_bench.sh --without-glx $build 0 1 2"
  [present-gentle]="The gentle show live under Xvfb: the picture against the music|$here/present_bench.sh --gentle $build 0"
  [present-gentle-without-gl]="The gentle show live under Xvfb without GLX: the picture against the music|$here/present_bench.sh --without-glx --gentle $build 0"
  [page-gentle]="The page played gently in headless Chromium|node $here/page_bench.mjs $build/page/lightshow.html chromium webgl2 gently"
  [page-gentle-2d]="The page played gently in headless Chromium without WebGL 2|node $here/page_bench.mjs $build/page/lightshow.html chromium 2d gently"
  [page-firefox-gentle]="The page played gently in Firefox (on Xvfb)|$here/on_xvfb.sh node $here/page_bench.mjs $build/page/lightshow.html firefox webgl2 gently"
  [page]="The page in headless Chromium|node $here/page_bench.mjs $build/page/lightshow.html"
  [page-2d]="The page in headless Chromium without WebGL 2: the picture through a 2D canvas|node $here/page_bench.mjs $build/page/lightshow.html chromium 2d"
  [page-firefox]="The page in Firefox (on Xvfb)|$here/on_xvfb.sh node $here/page_bench.mjs $build/page/lightshow.html firefox"
  [page-firefox-2d]="The page in Firefox (on Xvfb) without WebGL: the picture through a 2D canvas|$here/on_xvfb.sh node $here/page_bench.mjs $build/page/lightshow.html firefox 2d"
  [publish]="The captures made for publishing|$here/publish_bench.sh $build"
  [capture]="The capture's speed and memory on 2 cores|$here/capture_bench.sh $build"
  [soundtrack]="The soundtrack's levels and hits|$build/tools/soundtrack_stats $build/assets/rera.ogg"
  [keys]="The keys: a seek, and a pause's CPU|$here/keys_bench.sh $build"
)
every=(flashes limiter gentle flash-filters gentle-stills startup show-render draw cpu-render decode present present-without-gl present-gentle present-gentle-without-gl page page-2d page-firefox page-firefox-2d page-gentle page-gentle-2d page-firefox-gentle publish capture soundtrack keys)
names=("$@")
[[ ${#names[@]} -gt 0 ]] || names=("${every[@]}")
for name in "${names[@]}"; do
  [[ -n ${measurements[$name]:-} ]] || { echo "no measurement named $name; there are: ${!measurements[*]}" >&2; exit 2; }
  IFS='|' read -r title command <<<"${measurements[$name]}"
  # shellcheck disable=SC2086  # the command's words
  "$here/stamp.sh" "$name" "$title" $command
done
