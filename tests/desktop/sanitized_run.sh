#!/usr/bin/env bash
# Ten seconds of the real program built with ASan, UBSan and LeakSanitizer, under Xvfb, ended by
# Escape. Any sanitizer error fails, and so does any leak with a frame in the program's own code.
# Leaks made entirely inside system libraries are left out: libdbus, loaded by SDL for the
# screensaver inhibition, keeps a few blocks to the end and is unloaded before the report.
set -euo pipefail
prog=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tests/support/xvfb.sh"
start_xvfb 1024x768

LSAN_OPTIONS="suppressions=$src/tests/support/lsan.supp:print_suppressions=0:exitcode=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
SDL_AUDIODRIVER=dummy "$prog" 2>"$work/report" &
prog_pid=$!
wid=$(wait_for_window)
sleep 10
press_escape "$wid" 20
[[ $status == 0 ]] || { cat "$work/report" >&2; fail "status $status"; }
errors=$(grep -E 'ERROR: AddressSanitizer|runtime error:' "$work/report" || true)
[[ -z $errors ]] || { cat "$work/report" >&2; fail "sanitizer error"; }
ours=$(awk -v prog="$prog" -v src="$src" '/leak of/ {block=1} /^$/ {block=0}
  block && (index($0, prog) || index($0, src)) {print}' "$work/report")
[[ -z $ours ]] || { cat "$work/report" >&2; fail "the program leaked memory"; }
echo "sanitized run: no error; $(grep -c 'leak of' "$work/report" || true) leak records inside system libraries"
echo "1 passed, 0 failed"
