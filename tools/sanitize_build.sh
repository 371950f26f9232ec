#!/usr/bin/env bash
# Builds the show and its test programs with AddressSanitizer and UBSan, into NATIVE_BUILD-asan,
# on the native build's track. Usage: sanitize_build.sh NATIVE_BUILD TRACK JOBS
set -euo pipefail
native=$1 track=$2 jobs=$3
src=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$src" -B "$native-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIGHTSHOW_SANITIZE=ON -DLIGHTSHOW_TRACK="$track" >/dev/null
cmake --build "$native-asan" -j "$jobs" --target lightshow unit_tests
