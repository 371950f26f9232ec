#!/usr/bin/env bash
# The test kit itself, which every script's verdict rests on: a script's tally (checks.sh) passes
# only when checks ran and none failed, and wait_exit (xvfb.sh) calls "timeout" exactly the
# processes that overran their bound in the time they were given, with and without run delay.
# Usage: checks_test.sh
set -euo pipefail
support=$(cd "$(dirname "$0")" && pwd)
source "$support/xvfb.sh"
source "$support/checks.sh"

# kit_case NAME WANT PATTERN BODY: a script that sources the kit and runs BODY ends with status 0
# (WANT pass) or not (WANT fail), and says PATTERN (an extended regular expression).
kit_case() {
  local name=$1 want=$2 pattern=$3 status=0 got=pass
  printf '#!/usr/bin/env bash\nset -euo pipefail\nsource %q\n%s\n' "$support/checks.sh" "$4" >"$work/$name.sh"
  bash "$work/$name.sh" >"$work/$name.out" 2>&1 || status=$?
  (( status == 0 )) || got=fail
  check "a script that $name ${want}s (status $status: $(tr '\n' '|' <"$work/$name.out"))" test "$got" = "$want"
  check "a script that $name says /$pattern/" grep -Eq "$pattern" "$work/$name.out"
}
kit_case "passes two checks" pass '^2 passed, 0 failed$' 'check one true; check two true; checks_done'
kit_case "fails one check of two" fail '^FAIL: broken on purpose$' 'check fine true; check "broken on purpose" false; checks_done'
kit_case "fails one check of two, counted" fail '^1 passed, 1 failed$' 'check fine true; check "broken on purpose" false; checks_done'
kit_case "runs no check" fail '^FAIL: .* ran no check$' 'checks_done'
kit_case "ends without its tally" fail '^FAIL: .* ended without its tally' 'check fine true; exit 0'
kit_case "stops at a command outside a check" fail "^FAIL: .*line 5: 'false' ended with status 1$" $'check fine true\nfalse\ncheck never true; checks_done'
kit_case "stops at a command in a function" fail "^FAIL: .*'grep -q x /dev/null' ended with status 1$" $'f() { grep -q x /dev/null; }\nf\ncheck never true; checks_done'
kit_case "takes a program's tally" pass '^3 passed, 0 failed$' $'counted bash -c \'echo "2 passed, 0 failed"\'\ncheck mine true; checks_done'
kit_case "takes a program's failures" fail '^1 passed, 2 failed$' $'counted bash -c \'echo "1 passed, 2 failed"; exit 1\'\nchecks_done'
kit_case "takes a program that fails with no tally" fail '^FAIL: .*tallies its checks' $'counted bash -c \'exit 4\'\ncheck mine true; checks_done'
kit_case "takes a program that fails with a clean tally" fail '^FAIL: .*ended with status 5' $'counted bash -c \'echo "1 passed, 0 failed"; exit 5\'\nchecks_done'
# What a script leaves to at_exit is done however it ends, the last registered first.
kit_case "cleans up as it fails" fail '^second first$' \
  $'at_exit echo first\nat_exit printf "second "\ncheck "broken on purpose" false; checks_done'

# A bench needs the X server's helpers and their clean-up, not a tally: at_exit.sh alone keeps the
# script's own status.
printf '#!/usr/bin/env bash\nsource %q\nat_exit echo cleaned\nexit 0\n' "$support/at_exit.sh" >"$work/bench.sh"
bench_out=$(bash "$work/bench.sh" 2>&1) && bench_status=0 || bench_status=$?
check "a script with only at_exit.sh ends with its own status, cleaned up (status $bench_status: $bench_out)" \
  test "$bench_status:$bench_out" = "0:cleaned"

# ends_as NAME BOUND WANT PID: wait_exit PID BOUND sets $status to WANT ("timeout", or the status
# it ended with), and the process is gone either way (killed: it ends within 10 s).
ends_as() {
  local begun=$SECONDS
  wait_exit "$4" "$2"
  check "wait_exit on a process that $1 (bound $2 s): $3, after $((SECONDS - begun)) s (got $status)" test "$status" = "$3"
  check "wait_exit leaves no process that $1" gone "$4"
}
gone() {  # gone PID: the process ends (or is only a zombie) within 10 s
  for _ in $(seq 500); do
    [[ ! -e /proc/$1 || $(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) == Z ]] && return 0
    sleep 0.02
  done
  return 1
}
(sleep 0.2; exit 3) &
ends_as "ends in time with status 3" 5 3 $!
begun=$SECONDS
sleep 60 &
ends_as "sleeps past its bound" 1 timeout $!
check "wait_exit gives up on a sleeping process soon after its bound, not when it ends ($((SECONDS - begun)) s)" \
  test $((SECONDS - begun)) -lt 30

# With run delay: processes pinned to one CPU beside busy loops on it wait for it most of the time.
# spin CPU_SECONDS: a process that works until it has had that much of the CPU, user and system.
cpu=$(taskset -pc $$ | sed -E 's/.*: ([0-9]+).*/\1/')
busy() { for _ in $(seq "$1"); do taskset -c "$cpu" bash -c 'while :; do :; done' & at_exit kill $!; done; }
spin() { taskset -c "$cpu" perl -e "until ((times)[0] + (times)[1] >= $1) { for (1 .. 100000) {} }" & }
busy 3
begun=$(date +%s.%N)
spin 0.5
ends_as "works 0.5 s of CPU among 3 busy loops" 1.5 0 $!
took=$(awk -v b="$begun" -v t="$(date +%s.%N)" 'BEGIN { printf "%.2f", t - b }')
check "the process sharing a CPU with busy loops outlasted its bound, in ${took} s" awk -v t="$took" 'BEGIN { exit !(t > 1.5) }'
spin 3
ends_as "works 3 s of CPU among 3 busy loops" 1 timeout $!
checks_done
