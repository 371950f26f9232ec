#!/usr/bin/env bash
# Every way the real program ends, under Xvfb: the signals it handles end it within a second with
# 128 + signal, SIGKILL and a crash with theirs, and the screen's mode is as before each time; no
# display fails in one clear line with status 1; without OpenGL 3.3 or an audio device the show
# runs all the same, after one line saying so.
set -euo pipefail
prog=$1
source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1280x1024
screen_before=$(xrandr --current)
source "$(dirname "$0")/../support/checks.sh"

start_show() {  # start_show [ENV...]: the show, running, with its window up
  env SDL_AUDIODRIVER=dummy "$@" "$prog" 2>"$work/stderr" &
  prog_pid=$!
  wait_for_window >/dev/null || exit 1
  sleep 0.5
}

# The signals the program handles end it within a second of the time it was given. SIGKILL and a
# crash end it by the kernel's hand, however busy the machine: only their ending is checked, and
# that the desktop is left as it was.
for sig in TERM INT HUP KILL SEGV; do
  start_show
  kill -s "$sig" "$prog_pid"
  within=1 when="within a second"
  [[ $sig == KILL || $sig == SEGV ]] && within=30 when="by the kernel"
  wait_exit "$prog_pid" "$within"
  prog_pid=""
  want=$((128 + $(kill -l "$sig")))
  check "SIG$sig ends the show with status $want $when (got $status)" test "$status" = "$want"
  check "the screen's mode is unchanged after SIG$sig" test "$(xrandr --current)" = "$screen_before"
done

start_show
sleep 0.5
kill -TERM "$prog_pid"
wait_exit "$prog_pid" 1
prog_pid=""
check "a clean end says nothing on stderr" test ! -s "$work/stderr"

# No audio device at all: silent, one warning, and the show still ends by Escape.
start_show SDL_AUDIODRIVER=none-here
press_escape "$(wait_for_window)"
check "without an audio device the show runs and ends by Escape (got $status)" test "$status" = 0
check "one warning line without an audio device ($(cat "$work/stderr"))" test "$(grep -c . "$work/stderr")" = 1
check "the warning names the audio" grep -q 'runs silent' "$work/stderr"

# No display: one line, status 1, promptly (a few seconds allow for a loaded machine; a program
# that falls back to an invisible display would run for minutes).
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$prog" 2>"$work/stderr" &
prog_pid=$!
wait_exit "$prog_pid" 3
prog_pid=""
check "no display: status 1 promptly (got $status)" test "$status" = 1
check "no display: one line on stderr ($(cat "$work/stderr"))" test "$(grep -c . "$work/stderr")" = 1

# A driver without OpenGL 3.3 core: the window made for GL gets no context, and one without GL
# takes its place; the show plays, says so in one line, and ends by Escape.
start_show MESA_GL_VERSION_OVERRIDE=3.0
# The line comes once the window without GL is open: the one made for GL, which may have been
# found first, is gone by then.
for _ in $(seq 600); do grep -q . "$work/stderr" && break; sleep 0.05; done
press_escape "$(wait_for_window)"
check "no OpenGL 3.3: the show runs and ends by Escape (got $status)" test "$status" = 0
check "no OpenGL 3.3: one line on stderr ($(cat "$work/stderr"))" test "$(grep -c . "$work/stderr")" = 1
check "no OpenGL 3.3: the line says the picture is shown without it" \
  grep -q '^lightshow: no OpenGL 3.3 (.*); the picture is shown without it' "$work/stderr"

# An unknown argument is refused at once, pointing to the usage (the command line's own test
# holds every option and bad value).
if "$prog" --frobnicate 2>"$work/stderr"; then status=0; else status=$?; fi
check "an unknown argument: status 2 (got $status)" test "$status" = 2
check "an unknown argument: named, with where the usage is ($(cat "$work/stderr"))" \
  grep -q '"--frobnicate" is not an option of lightshow (see lightshow --help)' "$work/stderr"

checks_done
