#!/usr/bin/env bash
# The real program on a 16:9 Xvfb screen with SDL's disk audio driver: it shows white in a
# centred 4:3 picture, refuses a window-close request, ends on Escape, and plays the track.
set -euo pipefail
prog=$1 send_close=$2 track=$3
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
start_xvfb 1600x900

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$prog" 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)

# The 1024x768 picture scaled to 1200x900, with black bars 200 pixels wide on both sides. The
# opening's grey lines may already be travelling in, so the picture's edges are judged as bright
# strips, not single white pixels.
edges=(8x900+200+0 8x900+1392+0 1200x4+200+0 1200x4+200+896)
shoot_until "$work/shot.png" picture_up >/dev/null
dim=$(picture_up "$work/shot.png") || fail "the picture does not reach $dim (brightness $(area "$work/shot.png" "$dim" | cut -d' ' -f1))"
for strip in 8x900+192+0 8x900+1400+0; do
  read -r _ max < <(area "$work/shot.png" "$strip")
  [[ $max == 0 ]] || fail "the bar at $strip is not black (brightest $max)"
done

"$send_close" "$wid"
sleep 0.5
kill -0 "$prog_pid" 2>/dev/null || fail "a window-close request ended the show"

# How long the program's threads waited for a CPU so far: on a loaded machine its start, and so
# its music's, is held back by that much and no more.
waited_ms=$(run_delay_ms "$prog_pid")

press_escape "$wid"
[[ $status == 0 ]] || fail "Escape did not end the show with status 0 within a second ($status)"
# SDL's disk driver announces itself; nothing else may be said.
said=$(grep -v -e 'disk i/o audio driver' -e 'Writing to file' "$work/stderr" || true)
[[ -z $said ]] || fail "unexpected output on stderr: $said"

# The audio written by the device is the decoded track, after at most a moment of device silence
# (100 ms beyond the time the program waited for a CPU).
oggdec -Q -R -o "$work/ref.raw" "$track"
out_lead=$(leading_zeros "$work/audio.raw") ref_lead=$(leading_zeros "$work/ref.raw")
size=$(stat -c %s "$work/audio.raw")
(( size - out_lead > 44100 )) || fail "too little audio written ($size bytes, $out_lead silent)"
(( out_lead >= ref_lead && out_lead - ref_lead <= 17640 + waited_ms * 176 )) ||
  fail "audio starts $(( (out_lead - ref_lead) / 176 )) ms late, beyond 100 ms and the $waited_ms ms its threads waited for a CPU"
echo "audio: $size bytes written, $out_lead silent, track $ref_lead silent" >&2
check "the audio written is the track" cmp -s -n $((size - out_lead)) -i "$out_lead:$ref_lead" "$work/audio.raw" "$work/ref.raw"
checks_done
