# Sourced after xvfb.sh by what runs the real program with bench/swap_timer.c preloaded, which
# CMake builds beside the programs: `swap_timer_beside PROGRAM` prints its path, `timer_value FILE
# NAME` reads one of the "name value" lines it writes.
swap_timer_beside() {
  local so
  so=$(cd "$(dirname "$1")" && pwd)/swap_timer.so
  [[ -f $so ]] || fail "no $so: the build makes it beside the programs"
  echo "$so"
}
timer_value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }  # timer_value FILE NAME
