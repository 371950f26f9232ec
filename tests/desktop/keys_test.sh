#!/usr/bin/env bash
# The real program's keys under Xvfb, full screen on a 1024x768 screen (the picture pixel for
# pixel): Space pauses picture and music (the picture unchanged for a second, the device given
# nothing more) and plays on; paused, Home shows the start's white frame, Right the frame of 5 s,
# Up that of 65 s, Left that of 60 s (a seek back, replayed from the seed), '.' and ',' a frame on
# and back, each the picture the capture draws from the start with the same seed; f makes it a
# window and full screen again; q ends it; --loop starts the show again at its end.
set -euo pipefail
prog=$1 capture=$2
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
seed=4711
start_xvfb 1024x768

# The capture's stills, drawn from the start with the same seed.
"$capture" --seed "$seed" --stills 5,60,60.017,65 --output "$work/stills" >/dev/null 2>&1 ||
  fail "the capture wrote no stills"
size_of() { stat -c %s "$work/audio.raw" 2>/dev/null || echo 0; }

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$prog" --seed "$seed" --from 30 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
for _ in $(seq 300); do (( $(size_of) > 176400 )) && break; sleep 0.05; done

press space
check "Space: the picture stands" stands "$work/paused.png"
sleep 0.3  # the music's fade handed to the device, which then stops
heard=$(size_of)
sleep 1
shot "$work/paused-later.png"
check "paused: the picture unchanged for a second ($(differs "$work/paused.png" "$work/paused-later.png") pixels differ)" \
  same "$work/paused.png" "$work/paused-later.png"
# The device plays silence meanwhile.
silent_since() { [[ $(tail -c +"$(( $1 + 1 ))" "$work/audio.raw" | tr -d '\0' | wc -c) == 0 ]]; }
check "paused: the music stands, the device given silence ($heard, then $(size_of) bytes)" silent_since "$heard"

press Home
convert -size 1024x768 xc:white "$work/white.png"
check "Home: the start's white frame" shows "$work/home.png" "$work/white.png"
press Right
check "Right from the start: the picture of 5 s as drawn from the start" shows "$work/5.png" "$work/stills/still-005000.png"
press Up
check "Up: the picture of 65 s" shows "$work/65.png" "$work/stills/still-065000.png"
press Left
check "Left: the picture of 60 s, the show replayed from its seed" shows "$work/60.png" "$work/stills/still-060000.png"
press period
check "'.': a frame on" shows "$work/60+.png" "$work/stills/still-060017.png"
press comma
check "',': a frame back" shows "$work/60-.png" "$work/stills/still-060000.png"

press space
moving() { shot "$1"; ! same "$1" "$work/60-.png"; }
shoot_until "$work/playing.png" moving
check "Space again: the show plays on" moving "$work/playing.png"
for _ in $(seq 100); do (( $(size_of) > heard + 44100 )) && break; sleep 0.05; done
plays_since() { ! silent_since "$1"; }
check "Space again: the music plays on" plays_since "$heard"
xdotool windowfocus --sync "$wid" key q
wait_exit "$prog_pid" 2; prog_pid=""
check "q ends it like Escape, status 0 ($status)" test "$status" = 0

# f: a window started at 640x480 full screen, then a window of that size again.
SDL_AUDIODRIVER=dummy "$prog" --window 640x480 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
placed() { [[ $(window_place "$wid") == "$1" ]]; }
press f
for _ in $(seq 100); do placed 1024x768+0+0 && break; sleep 0.05; done
check "f: full screen ($(window_place "$wid"))" placed 1024x768+0+0
press f
for _ in $(seq 100); do placed 640x480+192+144 && break; sleep 0.05; done
check "f again: the window ($(window_place "$wid"))" placed 640x480+192+144
press_escape "$wid"

# Gently, paused in the opening's flicker where the limiter holds: the window unmapped and mapped
# again shows the limited picture it had, never the drawn one.
SDL_AUDIODRIVER=dummy "$prog" --gentle --seed "$seed" --from 10.5 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
shot "$work/gentle-first.png"
changed() { shot "$1"; ! same "$1" "$work/gentle-first.png"; }
shoot_until "$work/gentle-playing.png" changed
sleep 0.7  # into the flicker, held
press space
check "gently, Space: the picture stands" stands "$work/gentle-paused.png"
xdotool windowunmap --sync "$wid"
xdotool windowmap --sync "$wid"
check "gently, paused, the window mapped again: the same limited picture" shows "$work/gentle-again.png" "$work/gentle-paused.png"
press_escape "$wid"

# --loop from the credits: once they are gone the show has started again (the white opening
# with its lines), and goes on.
SDL_AUDIODRIVER=dummy "$prog" --loop --from 168 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)
shoot_until "$work/credits.png" shows_credits 1024x768+0+0
check "--loop: the credits first" shows_credits 1024x768+0+0 "$work/credits.png"
again() { ! shows_credits 1024x768+0+0 "$1" && bright "$1" 1024x768+0+0; }
shoot_until "$work/again.png" again
check "--loop: the show starts again after the credits" again "$work/again.png"
sleep 1
check "--loop: and goes on" kill -0 "$prog_pid"
press_escape "$wid"
check "--loop: Escape ends it, status 0 ($status)" test "$status" = 0

checks_done
