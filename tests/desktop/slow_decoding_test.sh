#!/usr/bin/env bash
# The real program on a machine that decodes the track's first seconds slower than real time: the
# music waits for its first seconds and then plays on without a gap (SDL's disk audio driver
# records what the device was given).
set -euo pipefail
prog=$1 slow_decoding=$2 track=$3
source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1024x768

LD_PRELOAD=$slow_decoding SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$prog" 2>"$work/stderr" &
prog_pid=$!
wid=$(wait_for_window)

oggdec -Q -R -o "$work/ref.raw" "$track"
ref_lead=$(leading_zeros "$work/ref.raw")
# Six seconds of music after the device's first silence: past the slow stretch and two seconds on.
want=$((6 * 176400))
for _ in $(seq 600); do
  [[ -s $work/audio.raw ]] && (( $(stat -c %s "$work/audio.raw") - $(leading_zeros "$work/audio.raw") >= want )) && break
  kill -0 "$prog_pid" 2>/dev/null || fail "the program ended early: $(tr '\n' ' ' <"$work/stderr")"
  sleep 0.1
done
press_escape "$wid" 5
[[ $status == 0 ]] || fail "Escape did not end the show with status 0 ($status)"

out_lead=$(leading_zeros "$work/audio.raw")
size=$(stat -c %s "$work/audio.raw")
(( size - out_lead >= want )) || fail "only $(( (size - out_lead) / 176 )) ms of music written in 60 s"
check "the music has no gap: the device was given nothing but the track ($(cmp -i "$out_lead:$ref_lead" "$work/audio.raw" "$work/ref.raw" | head -1 || true))" \
  cmp -s -n $want -i "$out_lead:$ref_lead" "$work/audio.raw" "$work/ref.raw"
checks_done
