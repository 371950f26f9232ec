# Sourced by the tests and benches that run the real program: a private Xvfb screen and a scratch
# folder, both gone when the script ends.
source "$(dirname "${BASH_SOURCE[0]}")/at_exit.sh"
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [[ -n ${prog_pid:-} ]] && kill -9 "$prog_pid" 2>/dev/null || true
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
at_exit cleanup

fail() { echo "FAIL: $*" >&2; exit 1; }

# The server counts as started once a client is served, not when it has said its number: on a
# loaded machine a program started in between could find no display.
stop_xvfb() {
  [[ -n $xvfb_pid ]] && { kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; }
  xvfb_pid=""
}

start_xvfb() {  # start_xvfb WIDTHxHEIGHT [XVFB_OPTION...]  (-extension GLX: a server without GLX)
  stop_xvfb  # one server at a time: the one before goes
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset "${@:2}" 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 600); do
    [[ -s $work/display ]] && xdpyinfo -display ":$(cat "$work/display")" >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at its start"
    sleep 0.05
  done
  xdpyinfo -display ":$(cat "$work/display")" >/dev/null 2>&1 || fail "Xvfb serves no client after 30 s"
  export DISPLAY=":$(cat "$work/display")"
}

# A window manager, as a desktop has one. openbox runs its start-up command once it manages
# windows; a window mapped before that may never be mapped at all.
start_openbox() {
  rm -f "$work/wm-ready"
  openbox --sm-disable --startup "touch $work/wm-ready" >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 200); do [[ -e $work/wm-ready ]] && break; sleep 0.05; done
  [[ -e $work/wm-ready ]] || fail "openbox did not start"
}

stop_openbox() {
  [[ -n $wm_pid ]] && { kill "$wm_pid"; wait "$wm_pid" 2>/dev/null || true; }
  wm_pid=""
}

wait_for_window() {  # prints the window id of the show
  local wid=""
  for _ in $(seq 200); do
    wid=$(xdotool search --name '^lightshow$' 2>/dev/null | head -1) && [[ -n $wid ]] && break
    sleep 0.05
  done
  if [[ -z $wid ]]; then
    local state="still running"
    kill -0 "${prog_pid:-0}" 2>/dev/null || state="not running"
    fail "no lightshow window appeared (program $state; stderr: $(tr '\n' ' ' <"$work/stderr" 2>/dev/null))"
  fi
  echo "$wid"
}

# window_place WID: prints the window's inside as WxH+X+Y on the screen (a window manager's frame
# left out).
window_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}

area() {  # area FILE WxH+X+Y -> "MEAN MAX" of the region's brightness, each in 0..1
  convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:mean] %[fx:maxima]\n" info:
}

bright() { read -r mean _ < <(area "$1" "$2"); awk -v m="$mean" 'BEGIN { exit !(m > 0.7) }'; }  # bright FILE AREA

# picture_up FILE: every strip of the array $edges (the picture's edges, where the test expects
# them) is bright; says the first that is not.
picture_up() {
  local strip
  for strip in "${edges[@]}"; do bright "$1" "$strip" || { echo "$strip"; return 1; }; done
}

# shows_credits WxH+X+Y FILE: the picture, where it lies in FILE, shows the credits: black glyphs
# along the row through "PROGRAM: JEX" (192 pixels from x 306 at y 320 of the 1024x768 picture).
shows_credits() {
  local w h x y mean
  IFS='x+' read -r w h x y <<<"$1"
  read -r mean _ < <(area "$2" "$(( 192 * w / 1024 ))x1+$(( x + 306 * w / 1024 ))+$(( y + 320 * h / 768 ))")
  awk -v m="$mean" 'BEGIN { exit !(m > 0.5 && m < 0.95) }'
}

# leading_zeros FILE: how many zero bytes it starts with (an audio file's silence).
leading_zeros() { perl -0777 -ne '/^(\0*)/; print length($1)' "$1"; }

# How long the processes' threads have waited for a CPU so far (the kernel's run delay), in ms.
run_delay_ms() {  # run_delay_ms PID...
  local pid
  # Threads may end while they are read: what is left counts.
  for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null || true; done | awk '{ s += $2 } END { printf "%d", s / 1e6 }'
}

# wait_exit PID SECONDS: sets $status to the exit status, or to "timeout" (and kills it) when the
# process has not ended within SECONDS of the time it was given: the time its threads, and the X
# server's that it waits on to finish a frame, waited for a CPU meanwhile does not count.
wait_exit() {
  local begun waited0 waited now_waited
  begun=$(date +%s.%N)
  waited0=$(run_delay_ms "$1" $xvfb_pid)
  waited=$waited0
  while kill -0 "$1" 2>/dev/null; do
    now_waited=$(run_delay_ms "$1" $xvfb_pid)
    (( now_waited > waited )) && waited=$now_waited  # a process gone meanwhile reads 0
    awk -v b="$begun" -v n="$2" -v w="$((waited - waited0))" -v t="$(date +%s.%N)" 'BEGIN { exit !(t > b + n + w / 1000) }' && {
      status=timeout
      kill -9 "$1" 2>/dev/null || true  # no straggler writes into the next test's files
      { wait "$1"; } 2>/dev/null || true
      return
    }
    sleep 0.02
  done
  status=0
  { wait "$1"; } 2>/dev/null || status=$?  # the status says it; no "Killed" line from the shell
}

# press_escape WID [SECONDS]: Escape in the show's window, then $status as wait_exit sets it within
# SECONDS (1 unless given); the program is gone either way.
press_escape() {
  xdotool windowfocus --sync "$1" key Escape
  wait_exit "$prog_pid" "${2:-1}"
  prog_pid=""
}

# shoot_until FILE COMMAND...: screenshots of the whole screen into FILE until COMMAND FILE holds,
# for 30 s at most; the checks that follow judge the last one.
shoot_until() {
  local file=$1; shift
  for _ in $(seq 300); do
    import -window root "$file"
    "$@" "$file" && return 0
    sleep 0.1
  done
  return 0
}

# The keys' tests: a key pressed in the show's window $wid, and the screen judged after it.
differs() {  # differs A B: how many pixels differ by more than a step of 16-bit colour
  compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true
}
same() { [[ $(differs "$1" "$2") == 0 ]]; }
shot() { import -window root "$1"; }
press() { xdotool windowfocus --sync "$wid" key "$@"; }
# shows FILE PICTURE: the screen comes to show PICTURE within 10 s (a key's frame takes a moment).
shows() {
  for _ in $(seq 100); do shot "$1"; same "$1" "$2" && return 0; sleep 0.1; done
  return 1
}
# stands FILE: the screen stops changing (two shots a fifth of a second apart alike), within 10 s.
stands() {
  local previous="$work/previous.png"
  shot "$previous"
  for _ in $(seq 50); do sleep 0.2; shot "$1"; same "$1" "$previous" && return 0; cp "$1" "$previous"; done
  return 1
}
