#!/usr/bin/env bash
# Builds the web page with Debian's emscripten: libogg and libvorbis from Debian's source
# packages (fetched once into PAGE/sources), the show on the browser's edge, and PAGE/lightshow.html.
# Any failing step stops the build with its message and a non-zero status.
# Usage: build.sh NATIVE_BUILD TRACK JOBS   (the native build provides the font and the track)
set -euo pipefail
native=$(cd "$1" && pwd) track=$2 jobs=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tools/quietly.sh"
page=$native/page
mkdir -p "$page/sources"
folders=$("$src/tools/third_party/debian-source.sh" "$page/sources" libogg libvorbis)
mapfile -t sources <<<"$folders"
export NODE_PATH=/usr/share/nodejs  # where Debian's emscripten finds acorn
quietly emcmake cmake -S "$src" -B "$page" -DCMAKE_BUILD_TYPE=Release -DLIGHTSHOW_NATIVE_BUILD="$native" \
  -DLIGHTSHOW_TRACK_FILE="$track" -DOGG_SOURCE="${sources[0]}" -DVORBIS_SOURCE="${sources[1]}"
# The build's progress lines are dropped, its messages kept; its status stands (pipefail).
cmake --build "$page" -j "$jobs" 2>&1 | sed -e '/^gmake/d' -e '/^\[/d' -e '/^Scanning/d' -e '/^Consolidate/d'
echo "the page: $page/lightshow.html ($(du -k "$page/lightshow.html" | cut -f1) KB)"
