#!/usr/bin/env bash
# Runs every floor's test program named in a build's tests/unit_tests.list, each through RUNNER
# if one is given (wine). Usage: run_unit_tests.sh BUILD_DIR [RUNNER...]
set -euo pipefail
list=$1/tests/unit_tests.list; shift
[[ -s $list ]] || { echo "run_unit_tests: no $list; build the target unit_tests first" >&2; exit 1; }
failed=0
while read -r program; do
  echo "== $(basename "$program")"
  "$@" "$program" --gtest_brief=1 || failed=$((failed + 1))
done <"$list"
(( failed == 0 )) || { echo "run_unit_tests: $failed test program(s) failed" >&2; exit 1; }
