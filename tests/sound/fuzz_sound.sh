#!/usr/bin/env bash
# Builds the sound loader's libFuzzer target (a clang build with ASan + UBSan of its own, under
# BUILD_DIR/fuzz) and runs it for N seconds on seeds it makes itself. Usage: fuzz_sound.sh SECONDS BUILD_DIR
set -euo pipefail
seconds=$1 build=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tools/quietly.sh"
source "$src/tests/support/checks.sh"
out="$build/fuzz"
CC=clang CXX=clang++ quietly cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIGHTSHOW_FUZZ=ON
quietly cmake --build "$out" --target sound_fuzz -j "$(nproc)"
mkdir -p "$out/corpus" "$out/seeds"
"$build/tests/make_fuzz_corpus" "$out/seeds"
cd "$out"
fuzz() {  # libFuzzer's last lines, whatever it found
  local status=0
  ./tests/sound_fuzz -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 corpus seeds >fuzz.log 2>&1 || status=$?
  tail -n 15 fuzz.log
  return "$status"
}
check "the sound loader survives $seconds s of fuzzing (libFuzzer's last lines above)" fuzz
checks_done
