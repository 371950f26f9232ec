#!/usr/bin/env bash
# Builds the third-party libraries of the Windows build with Debian's mingw-w64, from Debian's
# source packages: SDL2, libepoxy and GoogleTest into DEPS (static), once per version and
# recipe. libogg and libvorbis are compiled by the project's own CMake.
# Prints the folders of libogg's and libvorbis's sources, one a line.
# Usage: windows-deps.sh SOURCES DEPS JOBS
set -euo pipefail
sources=$1 deps=$2 jobs=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../quietly.sh"
folders=$("$here/debian-source.sh" "$sources" libsdl2 libepoxy googletest libogg libvorbis)
mapfile -t src <<<"$folders"
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
# The stamp names the versions and this recipe, so that a change to either builds them again.
stamp="$deps/built-from: $(for s in "${src[@]:0:3}"; do basename "$s"; done | tr '\n' ' ')$(md5sum <"$0" | cut -c1-8)"
if [[ ! -e $stamp ]]; then
  rm -rf "$deps"/* && mkdir -p "$deps/build"
  toolchain=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps")
  # SDL2 with what the show uses: video with OpenGL, audio, events, timers, threads.
  quietly cmake -S "${src[0]}" -B "$deps/build/sdl2" "${toolchain[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=OFF
  quietly cmake --build "$deps/build/sdl2" -j "$jobs"
  quietly cmake --install "$deps/build/sdl2"
  # libepoxy unoptimised: its generated dispatch tables take minutes to optimise and gain nothing
  # from it (a call through a table entry a few dozen times a frame).
  quietly meson setup "$deps/build/epoxy" "${src[1]}" --cross-file "$here/mingw-w64.ini" --prefix "$deps" --buildtype plain \
    -Ddefault_library=static -Dtests=false -Degl=no -Dglx=no -Dx11=false -Ddocs=false
  quietly ninja -C "$deps/build/epoxy" -j "$jobs" install
  quietly cmake -S "${src[2]}" -B "$deps/build/gtest" "${toolchain[@]}" -DBUILD_GMOCK=OFF
  quietly cmake --build "$deps/build/gtest" -j "$jobs"
  quietly cmake --install "$deps/build/gtest"
  rm -rf "$deps/build"
  touch "$stamp"
fi
printf '%s\n' "${src[3]}" "${src[4]}"
