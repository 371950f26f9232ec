#!/usr/bin/env bash
# Cross-compiles the show for Windows: NATIVE_BUILD-windows/lightshow.exe, one static program,
# and its unit tests, with Debian's mingw-w64 and the third-party libraries built from Debian's
# source packages (under NATIVE_BUILD-windows/third_party, once per version).
# Any failing step stops the build with its message and a non-zero status.
# Usage: build.sh NATIVE_BUILD TRACK JOBS   (the native build provides the font and the track)
set -euo pipefail
native=$(cd "$1" && pwd) track=$2 jobs=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tools/quietly.sh"
out=$native-windows
mkdir -p "$out"
folders=$("$src/tools/third_party/windows-deps.sh" "$out/third_party/sources" "$out/third_party/install" "$jobs")
mapfile -t ogg_vorbis <<<"$folders"
quietly cmake -S "$src" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/tools/third_party/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DLIGHTSHOW_NATIVE_BUILD="$native" -DLIGHTSHOW_TRACK_FILE="$track" \
  -DLIGHTSHOW_WINDOWS_DEPS="$out/third_party/install" -DOGG_SOURCE="${ogg_vorbis[0]}" -DVORBIS_SOURCE="${ogg_vorbis[1]}"
# The build's progress lines are dropped, its messages kept; its status stands (pipefail).
cmake --build "$out" -j "$jobs" | sed '/^\[/d'
echo "the program: $out/lightshow.exe ($(du -k "$out/lightshow.exe" | cut -f1) KB)"
