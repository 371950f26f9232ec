#!/usr/bin/env bash
# The real program on a machine that decodes the track's first seconds slower than real time, from
# the start and from a later moment: the music waits for its first seconds and then plays on from
# that moment without a gap or silence (SDL's disk audio driver records what the device was given).
set -euo pipefail
prog=$1 slow_decoding=$2 track=$3
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
start_xvfb 1024x768
oggdec -Q -R -o "$work/ref.raw" "$track"
second=176400  # bytes

for from in 0 100; do
  rm -f "$work/audio.raw"
  LD_PRELOAD=$slow_decoding SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$prog" --from "$from" 2>"$work/stderr" &
  prog_pid=$!
  wid=$(wait_for_window)

  # The track from that moment, less the silence it may begin with, which the device's own
  # silence before the start swallows.
  tail -c +$(( from * second + 1 )) "$work/ref.raw" >"$work/ref-from.raw"
  ref_lead=$(leading_zeros "$work/ref-from.raw")
  # Six seconds of music after the device's first silence: past the slow stretch and two seconds on.
  want=$((6 * second))
  for _ in $(seq 600); do
    [[ -s $work/audio.raw ]] && (( $(stat -c %s "$work/audio.raw") - $(leading_zeros "$work/audio.raw") >= want )) && break
    kill -0 "$prog_pid" 2>/dev/null || fail "from $from s: the program ended early: $(tr '\n' ' ' <"$work/stderr")"
    sleep 0.1
  done
  press_escape "$wid" 5
  check "from $from s: Escape ends the show with status 0 ($status)" test "$status" = 0

  out_lead=$(leading_zeros "$work/audio.raw")
  size=$(stat -c %s "$work/audio.raw")
  check "from $from s: six seconds of music written in 60 s ($(( (size - out_lead) / 176 )) ms)" test $(( size - out_lead )) -ge $want
  # Where the device was given silence, or music from further on, because the track had not been
  # decoded there yet, it differs from the track.
  at=$(cmp -n $want -i "$out_lead:$ref_lead" "$work/audio.raw" "$work/ref-from.raw" 2>&1 | grep -o 'byte [0-9]*' | head -1 | cut -d' ' -f2 || true)
  check "from $from s: the music plays on from there as decoded, without a gap or silence${at:+ (it differs from the track $(( at / 176 )) ms in)}" test -z "$at"
done
checks_done
