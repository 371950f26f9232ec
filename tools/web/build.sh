#!/usr/bin/env bash
# Builds the web page with Debian's emscripten: libogg and libvorbis from Debian's source
# packages (fetched once into WEB/sources), the show on the browser's edge, and WEB/lightshow.html.
# Any failing step stops the build with its message and a non-zero status.
# Usage: build.sh NATIVE_BUILD TRACK JOBS   (the native build provides the font and the track)
set -euo pipefail
native=$(cd "$1" && pwd) track=$2 jobs=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tools/quietly.sh"
web=$native/web
mkdir -p "$web/sources"
folders=$("$src/tools/third_party/debian-source.sh" "$web/sources" libogg libvorbis)
mapfile -t sources <<<"$folders"
export NODE_PATH=/usr/share/nodejs  # where Debian's emscripten finds acorn
quietly emcmake cmake -S "$src" -B "$web" -DCMAKE_BUILD_TYPE=Release -DLIGHTSHOW_NATIVE_BUILD="$native" \
  -DLIGHTSHOW_TRACK_FILE="$track" -DOGG_SOURCE="${sources[0]}" -DVORBIS_SOURCE="${sources[1]}"
# The build's progress lines are dropped, its messages kept; its status stands (pipefail).
cmake --build "$web" -j "$jobs" 2>&1 | sed -e '/^gmake/d' -e '/^\[/d' -e '/^Scanning/d' -e '/^Consolidate/d'
echo "the page: $web/lightshow.html ($(du -k "$web/lightshow.html" | cut -f1) KB)"
