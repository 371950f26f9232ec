#!/usr/bin/env bash
# `make test` after the native build: the page's and the Windows builds are compiled in the
# background from the start at the idle priority (SCHED_IDLE: they take only what the tests leave
# of the CPU: a configure step's single core, a fuzzer's idle one), while the native, sanitizer and
# fuzz tests run; both are then finished before the page's and the Windows tests, so that the
# browsers, whose checks time the picture against the music, are walked with nothing beside them.
# A background build that fails stops everything with its own messages; each stage's time is
# logged.
# Usage: test_all.sh NATIVE_BUILD TRACK JOBS   (MAKE: the make to run the stages with)
set -euo pipefail
native=$1 track=$2 jobs=$3
make=${MAKE:-make}
src=$(cd "$(dirname "$0")/.." && pwd)
logs=$native/background
mkdir -p "$logs"

set -m  # each background build in a process group of its own, to be stopped whole
declare -A pid
start() {  # start NAME BUILD_SCRIPT: runs it in the background at the idle priority, timed
  chrt --idle 0 bash -c 'TIMEFORMAT="%R s, %U user + %S system CPU-s"; time "$@"' "$@" "$native" "$track" "$jobs" \
    >"$logs/$1.log" 2>&1 &
  pid[$1]=$!
}
stop_all() { for name in "${!pid[@]}"; do kill -- "-${pid[$name]}" 2>/dev/null || true; done; }
trap stop_all EXIT
finish() {  # finish NAME: waits for its build; on failure its log, and the status
  local status=0
  wait "${pid[$1]}" || status=$?
  unset "pid[$1]"
  (( status == 0 )) || { cat "$logs/$1.log" >&2; echo "the $1 build failed (status $status)" >&2; exit "$status"; }
  echo "make test: the $1 build done at ${SECONDS} s (it took $(tail -n 1 "$logs/$1.log"))"
}
stage() {  # stage TARGET: one stage of the tests, its time logged
  local TIMEFORMAT="make test: $1 took %R s, %U user + %S system CPU-s (from ${SECONDS} s)"
  time $make --no-print-directory "$1"
}

SECONDS=0
start page "$src/tools/page/build.sh"
start windows "$src/tools/windows/build.sh"
stage unit-test
stage system-test
stage sanitize-test
stage fuzz-test
stage package-test
finish page
finish windows
stage browser-test
stage windows-test
