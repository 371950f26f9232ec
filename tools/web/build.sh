#!/usr/bin/env bash
# Builds the web page with Debian's emscripten: libogg and libvorbis from Debian's source
# packages (fetched once into WEB/sources), the show on the web edge, and WEB/lightshow.html.
# Usage: build.sh NATIVE_BUILD TRACK JOBS   (the native build provides the font and the track)
set -euo pipefail
native=$(cd "$1" && pwd) track=$2 jobs=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
web=$native/web
mkdir -p "$web/sources"
mapfile -t sources < <("$src/tools/third_party/debian-source.sh" "$web/sources" libogg libvorbis)
export NODE_PATH=/usr/share/nodejs  # where Debian's emscripten finds acorn
emcmake cmake -S "$src" -B "$web" -DCMAKE_BUILD_TYPE=Release -DLIGHTSHOW_NATIVE_BUILD="$native" \
  -DLIGHTSHOW_TRACK_FILE="$track" -DOGG_SOURCE="${sources[0]}" -DVORBIS_SOURCE="${sources[1]}" >/dev/null 2> >(grep -v "^configure:" >&2)
cmake --build "$web" -j "$jobs" 2>&1 | grep -v -e '^gmake' -e '^\[' -e '^Scanning' -e '^Consolidate' || true
test -s "$web/lightshow.html"
echo "the page: $web/lightshow.html ($(du -k "$web/lightshow.html" | cut -f1) KB)"
