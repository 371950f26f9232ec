# A script's checks and their tally, for the test scripts to source.
#   check DESCRIPTION COMMAND...   runs COMMAND; if it fails, says "FAIL: DESCRIPTION" and counts it
#   checks_done                    prints "N passed, N failed"; fails if any did
failures=0 passed=0
check() {
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}
checks_done() {
  echo "$passed passed, $failures failed"
  (( failures == 0 ))
}
