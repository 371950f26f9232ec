# A script's checks and their tally, for the test scripts to source (once or more: the first
# counts).
#   check DESCRIPTION COMMAND...   runs COMMAND; if it fails, says "FAIL: DESCRIPTION" and counts it
#   checks_done                    prints "N passed, N failed" and ends the script: status 1 if
#                                  any failed or none ran
#   counted COMMAND...             runs a test program that ends by printing its own tally; its
#                                  counts join this script's (if it fails without one: one failure)
#   at_exit COMMAND...             runs COMMAND when the script ends, however it ends (at_exit.sh)
# A script ends through its tally: one that ends with status 0 without checks_done fails, saying
# so, and a command that stops the script under `set -e` is named in a FAIL line.
[[ -n ${checks_loaded:-} ]] && return 0
checks_loaded=1
source "$(dirname "${BASH_SOURCE[0]}")/at_exit.sh"
failures=0 passed=0 tallied=""

check() {
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}

checks_done() {
  tallied=1
  echo "$passed passed, $failures failed"
  (( passed + failures > 0 )) || { echo "FAIL: $(basename "$0") ran no check" >&2; exit 1; }
  exit $(( failures > 0 ))
}

counted() {
  local out status=0 counts
  out=$(mktemp)
  "$@" | tee "$out" || status=$?
  counts=$(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed.*/\1 \2/p' "$out" | tail -n 1)
  rm -f "$out"
  if [[ -n $counts ]]; then
    passed=$((passed + ${counts% *})) failures=$((failures + ${counts#* }))
    (( status == 0 || ${counts#* } > 0 )) || { echo "FAIL: $* ended with status $status" >&2; failures=$((failures + 1)); }
  else
    check "$* tallies its checks (it ended with status $status and no tally)" false
  fi
}

checks_on_exit() {
  local status=$?
  run_exit_commands
  if (( status == 0 )) && [[ -z $tallied ]]; then
    echo "FAIL: $(basename "$0") ended without its tally ($passed passed, $failures failed so far)" >&2
    status=1
  fi
  exit "$status"
}
trap checks_on_exit EXIT

# Functions and subshells inherit the trap. A failure inside a condition (if, ||, &&) is no stop,
# nor is one in a command substitution (bash runs those without -e).
set -E
checks_stopped() {
  [[ $- == *e* ]] || return 0
  echo "FAIL: $(basename "$0"), line $2: '$3' ended with status $1" >&2
}
trap 'checks_stopped $? $LINENO "$BASH_COMMAND"' ERR
