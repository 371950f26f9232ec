# at_exit COMMAND...: runs COMMAND when the script ends, however it ends, the last registered
# first (sourced by xvfb.sh and checks.sh; once or more: the first counts).
[[ -n ${at_exit_loaded:-} ]] && return 0
at_exit_loaded=1
exit_commands=()

at_exit() { exit_commands+=("$(printf '%q ' "$@")"); }

run_exit_commands() {
  local i
  for (( i = ${#exit_commands[@]} - 1; i >= 0; i-- )); do eval "${exit_commands[i]}" || true; done
}
trap 'status_at_exit=$?; run_exit_commands; exit "$status_at_exit"' EXIT
