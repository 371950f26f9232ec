#!/usr/bin/env bash
# Ten seconds of the real program built with ASan, UBSan and LeakSanitizer, under Xvfb, ended by
# Escape. Any sanitizer error fails, and so does any leak with a frame in the program's own code.
# Leaks made entirely inside system libraries are left out: libdbus, loaded by SDL for the
# screensaver inhibition, keeps a few blocks to the end and is unloaded before the report.
set -euo pipefail
prog=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tests/support/xvfb.sh"
source "$src/tests/support/checks.sh"
start_xvfb 1024x768

LSAN_OPTIONS="suppressions=$src/tests/support/lsan.supp:print_suppressions=0:exitcode=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
SDL_AUDIODRIVER=dummy "$prog" 2>"$work/report" &
prog_pid=$!
wid=$(wait_for_window)
sleep 10
press_escape "$wid" 20
check "Escape ends the sanitized program with status 0 (got $status)" test "$status" = 0
errors=$(grep -E 'ERROR: AddressSanitizer|runtime error:' "$work/report" || true)
check "no sanitizer error" test -z "$errors"
ours=$(awk -v prog="$prog" -v src="$src" '/leak of/ {block=1} /^$/ {block=0}
  block && (index($0, prog) || index($0, src)) {print}' "$work/report")
check "no leak with a frame in the program's own code" test -z "$ours"
(( failures == 0 )) || cat "$work/report" >&2
echo "sanitized run: $(grep -c 'leak of' "$work/report" || true) leak records inside system libraries"
checks_done
