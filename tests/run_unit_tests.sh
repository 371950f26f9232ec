#!/usr/bin/env bash
# Runs every floor's test program named in a build's tests/unit_tests.list, each through RUNNER
# if one is given (wine), as many at once as there are cores; each program's output is printed
# whole when it ends. A program that fails, or passes having run no test, fails the run.
# Usage: run_unit_tests.sh BUILD_DIR [RUNNER...]
set -euo pipefail
list=$1/tests/unit_tests.list; shift
[[ -s $list ]] || { echo "run_unit_tests: no $list; build the target unit_tests first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run_one() {  # run_one PROGRAM: its output into $out, $out/NAME.failed if it failed or ran no test
  local name
  name=$(basename "$1")
  "${runner[@]}" "$1" --gtest_brief=1 >"$out/$name.log" 2>&1 || echo $? >"$out/$name.failed"
  grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$out/$name.log" ||
    { echo "ran no test" >>"$out/$name.log"; echo none >>"$out/$name.failed"; }
  printf "== %s\n%s\n" "$name" "$(cat "$out/$name.log")"
}
runner=("$@")
mapfile -t programs <"$list"
running=0
for program in "${programs[@]}"; do
  if (( running >= $(nproc) )); then wait -n; running=$((running - 1)); fi
  run_one "$program" &
  running=$((running + 1))
done
wait
failed=$(find "$out" -name '*.failed' | wc -l)
(( failed == 0 )) || { echo "run_unit_tests: $failed test program(s) failed:" $(cd "$out" && ls *.failed | sed 's/\.failed$//') >&2; exit 1; }
