# Sourced by the build scripts. quietly COMMAND...: runs it with its output set aside; when it
# fails, that output is printed on stderr and its status returned, so a failing step says why.
quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  (( status == 0 )) || cat "$log" >&2
  rm -f "$log"
  return "$status"
}
