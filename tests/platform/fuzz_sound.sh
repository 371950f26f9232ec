#!/usr/bin/env bash
# Builds the sound loader's libFuzzer target with clang (ASan + UBSan) and runs it for N seconds
# on seeds it makes itself. Usage: fuzz_sound.sh SECONDS BUILD_DIR
set -euo pipefail
seconds=$1 build=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
out="$build/fuzz"
mkdir -p "$out/corpus" "$out/seeds"
flags="$(pkg-config --cflags vorbisfile) -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
clang++ $flags -I"$src" "$src/tests/platform/sound_fuzz.cpp" "$src/platform/sound.cpp" \
  $(pkg-config --libs vorbisfile vorbis ogg) -o "$out/sound_fuzz"
"$build/tests/make_fuzz_corpus" "$out/seeds"
cd "$out"
./sound_fuzz -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 corpus seeds 2>&1 | tail -15
echo "1 passed, 0 failed"
