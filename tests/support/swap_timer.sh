# Sourced after xvfb.sh by what runs the real program with bench/swap_timer.c preloaded, which
# CMake builds beside the programs: `swap_timer_beside PROGRAM` prints its path, `timer_value FILE
# NAME` reads one of the "name value" lines it writes, `late_landmark FILE NAME` judges a landmark.
swap_timer_beside() {
  local so
  so=$(cd "$(dirname "$1")" && pwd)/swap_timer.so
  [[ -f $so ]] || fail "no $so: the build makes it beside the programs"
  echo "$so"
}
timer_value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }  # timer_value FILE NAME

# late_landmark FILE NAME: says why the landmark NAME was not presented on time, and fails; says
# nothing when it was. The pacing's part of a landmark's lag is the music's position when the
# program presented it, less the time its threads waited for a CPU since the last present handed
# over before the landmark was due (on a loaded machine, the scheduler alone can hold a frame back
# for several frames). On time: the credits within two frames of their place; the dark phases,
# whose onsets come amid heavier frames, within three. None shown a quarter of a frame early: the
# clocks read in the program and here differ by the dummy driver's whole-millisecond sleeps, and
# the pacing presents up to a millisecond ahead of a refresh.
late_landmark() {
  local handed starved most=50
  [[ $2 == credits ]] && most=33.4
  handed=$(timer_value "$1" "handed_$2_ms") starved=$(timer_value "$1" "starved_$2_ms")
  [[ -n $handed ]] || { echo "$2 never appeared"; return 1; }
  awk -v l="$handed" -v s="$starved" -v m="$most" 'BEGIN { exit !(l >= -4.2 && l - s <= m) }' && return
  echo "$2 presented $handed ms after its place in the music, $starved ms of it waiting for a CPU (allowed: -4.2 to $most after that wait)"
  return 1
}
