#!/usr/bin/env bash
# lightshow-capture: equal seeds give equal frames; stills show the right background at known
# moments; the video's sound is the decoded track and its encoding what sites take; failures and
# interruptions leave nothing behind.
set -euo pipefail
capture=$1 track=$2
source "$(dirname "$0")/../support/checks.sh"
command -v ffmpeg >/dev/null || { echo "FAIL: ffmpeg is not installed" >&2; exit 1; }
work=$(mktemp -d)
at_exit rm -rf "$work"
# Runs a capture that the checks after it need; if it fails, says which and why, and stops.
made() {
  "$@" 2>"$work/made.err" || { echo "FAIL: $* ended with status $?: $(tail -n 3 "$work/made.err")" >&2; exit 1; }
}
differ() { ! cmp -s "$1" "$2"; }
dominant() { convert "$1" -format %c histogram:info:- | sort -rn | head -1 | grep -oE '\([0-9]+,[0-9]+,[0-9]+\)' | tr -d '()'; }
darkest_in() { convert "$1" -crop "$2" -colorspace gray -format '%[fx:int(255*minima)]' info:; }

moments=1,13,37,61,166
made "$capture" --seed 7 --stills $moments --output "$work/a"
made "$capture" --seed 7 --stills $moments --output "$work/b"
made "$capture" --seed 8 --stills 13 --output "$work/c"
for f in "$work"/a/*.png; do
  check "$(basename "$f") equal for equal seeds" cmp -s "$f" "$work/b/$(basename "$f")"
done
check "another seed, another picture" differ "$work/a/still-013000.png" "$work/c/still-013000.png"

check "white at 1 s" test "$(dominant "$work/a/still-001000.png")" = "255,255,255"
IFS=, read -r r g b <<<"$(dominant "$work/a/still-037000.png")"
check "grey 10 in the first dark phase at 37 s (got $r,$g,$b)" test "$r" -le 16 -a "$r" -ge 4 -a "$g" -le 16 -a "$b" -le 16
check "black after 60 s" test "$(dominant "$work/a/still-061000.png")" = "0,0,0"
check "white behind the credits at 166 s" test "$(dominant "$work/a/still-166000.png")" = "255,255,255"
check "black credits at 166 s" test "$(darkest_in "$work/a/still-166000.png" 352x32+306+228)" = 0
check "the credits' second line" test "$(darkest_in "$work/a/still-166000.png" 192x32+306+304)" = 0

# Frames and WAV without ffmpeg: the sound is the track's own samples from the first frame on.
oggdec -Q -R -o "$work/track.raw" "$track"
made env PATH=/nonexistent "$capture" --from 1 --to 1.5 --output "$work/frames"
check "30 frames between 1 and 1.5 s" test "$(ls "$work/frames" | grep -c '^frame-.*png$')" = 30
check "audio.wav is the decoded track from 1 s on" \
  cmp -s -n 88200 -i 44:176400 "$work/frames/audio.wav" "$work/track.raw"
check "the WAV is 0.5 s long" test "$(stat -c %s "$work/frames/audio.wav")" = $((44 + 88200))

# A video asked for where no ffmpeg can be found: one line naming it and how to install it,
# status 1, nothing written; a folder of frames is asked for by --frames.
for video in "--output v-none.mp4" "--output v-none.mkv" "--archive --output v-none"; do
  # shellcheck disable=SC2086  # the options are its words
  if (cd "$work" && env PATH=/nonexistent "$capture" --from 1 --to 1.1 $video 2>"$work/err"); then status=0; else status=$?; fi
  check "without ffmpeg, $video: status 1 ($status)" test "$status" = 1
  check "without ffmpeg, $video: one line naming ffmpeg and its install ($(cat "$work/err"))" \
    bash -c 'test "$(grep -c . "$1")" = 1 && grep -q "needs ffmpeg.*apt-get install ffmpeg" "$1"' - "$work/err"
  check "without ffmpeg, $video: nothing written ($(ls "$work" | grep v-none | tr '\n' ' '))" \
    test -z "$(ls "$work" | grep v-none)"
done
made env PATH=/nonexistent "$capture" --from 1 --to 1.1 --frames --output "$work/named.mp4"
check "--frames: a folder of 6 frames and audio.wav, whatever its name" \
  test "$(ls "$work/named.mp4" | grep -c '^frame-.*png$')" = 6 -a -f "$work/named.mp4/audio.wav"

made "$capture" --from 12 --to 13 --output "$work/v.mp4"
frames=$(ffprobe -v error -select_streams v -show_entries stream=nb_frames,r_frame_rate -of csv=p=0 "$work/v.mp4")
check "one second of H.264 at 60 fps ($frames)" test "$frames" = "60/1,60"
tags=$(ffprobe -v error -select_streams v -show_entries stream=color_range,color_space,color_transfer,color_primaries \
  -of default=nw=1:nk=1 "$work/v.mp4" | tr '\n' ' ')
check "converted with BT.709's matrix to limited range, and tagged so ($tags)" test "$tags" = "tv bt709 bt709 bt709 "
# As video sites take it: H.264 High at the level its size and rate need, 4:2:0, AAC at 48 kHz and
# 320 kbit/s, the index before the pictures (it plays while it downloads).
settings=$(ffprobe -v error -show_entries stream=profile,level,pix_fmt,sample_rate,bit_rate -of compact=nk=1:p=0 "$work/v.mp4" |
  tr '\n' ' ')
check "High, level 3.2, yuv420p; AAC 48 kHz ($settings)" \
  grep -qE '^High\|yuv420p\|32\|[0-9]+ LC\|48000\|3[0-9]{5} $' <<<"$settings"
atoms=$(grep -aobE 'moov|mdat' "$work/v.mp4" | head -2 | cut -d: -f2 | tr '\n' ' ')
check "the index before the pictures ($atoms)" test "$atoms" = "moov mdat "
ffmpeg -v error -i "$work/v.mp4" -f s16le -ac 2 -ar 44100 "$work/v.raw"
# AAC is lossy and cuts the highest band: below 8 kHz the difference from the track must be far
# below the track itself (a sound off by one AAC frame differs by about 3 dB).
sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/v.raw" "$work/v.wav"
dd if="$work/track.raw" of="$work/ref.raw" bs=176400 skip=12 count=1 status=none
sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/ref.raw" "$work/ref.wav"
level() { sox "$@" -n lowpass 8000 stats 2>&1 | awk '/RMS lev dB/ {print $4}'; }
ref=$(level "$work/ref.wav")
diff=$(level -m -v 1 "$work/ref.wav" -v -1 "$work/v.wav")
check "the video's sound is the track (track $ref dB, difference $diff dB)" \
  awk -v r="$ref" -v d="$diff" 'BEGIN { exit !(d < r - 15) }'
# A name that neither a shell nor ffmpeg's options may read: it starts with '-' and holds a
# quote and a command.
name="-x \$(touch run) 'q'.mp4"
(cd "$work" && made "$capture" --from 30 --to 32.5 --output "$name")
check "an output named $name is an MP4" \
  test "$(ffprobe -v error -show_entries format=format_name -of default=nw=1:nk=1 "file:$work/$name")" = mov,mp4,m4a,3gp,3g2,mj2
check "nothing in its name was run" test ! -e "$work/run"
keys=$(ffprobe -v error -select_streams v -show_entries frame=key_frame -of csv=p=0 "file:$work/$name" | grep -n 1 | cut -d: -f1 |
  awk 'NR > 1 && $1 - last > 120 { far = 1 } { last = $1; n++ } END { print (far ? "apart" : n) }')
check "a keyframe at least every 2 s ($keys)" test "$keys" -ge 2 2>/dev/null
if (cd "$work" && "$capture" --input "$name" --flashes named.json >/dev/null 2>&1); then status=0; else status=$?; fi
check "and it is read back by name (status $status)" test "$status" = 0

# The flash check: the opening's flicker as drawn is over the limit (status 3, a line for each
# second, the report and its plot), the same seconds gently are not; a folder of those frames,
# read through ffmpeg, gets the verdict the show got.
if "$capture" --from 10 --to 12 --flashes "$work/drawn.json" >"$work/drawn.txt" 2>/dev/null; then status=0; else status=$?; fi
check "the opening's flicker is over the limit (status $status)" test "$status" = 3
check "a line for second 10" grep -q '^ *10 s: .*over the limit' "$work/drawn.txt"
check "the report's verdict" grep -q '"verdict": "fail"' "$work/drawn.json"
check "the plot" test "$(identify -format %wx%h "$work/drawn.png")" = 1024x400
if "$capture" --gentle --from 10 --to 12 --flashes "$work/gentle.json" >/dev/null 2>&1; then status=0; else status=$?; fi
check "gently it is not (status $status)" test "$status" = 0
check "the gentle report's verdict" grep -q '"verdict": "pass"' "$work/gentle.json"
made env PATH=/nonexistent "$capture" --from 10 --to 12 --output "$work/flicker"
if "$capture" --input "$work/flicker" --flashes "$work/folder.json" >"$work/folder.txt" 2>/dev/null; then status=0; else status=$?; fi
check "a folder of frames, read through ffmpeg, is over the limit too (status $status)" test "$status" = 3
check "in the same seconds" test "$(grep -c 'over the limit of' "$work/folder.txt")" = "$(grep -c 'over the limit of' "$work/drawn.txt")"
echo "not a video" >"$work/bad.mp4"
if "$capture" --input "$work/bad.mp4" --flashes "$work/bad.json" 2>"$work/err"; then status=0; else status=$?; fi
check "what is not a video fails with status 1 and one line ($status: $(tr '\n' ' ' <"$work/err"))" \
  test "$status" = 1 -a "$(grep -c . "$work/err")" = 1 -a ! -e "$work/bad.json"

# Failures: a clear message, status 1, nothing under the final name, no leftovers.
if "$capture" --from 1 --to 1.1 --output /proc/nowhere.mp4 2>"$work/err"; then status=0; else status=$?; fi
check "an unwritable output fails with status 1 ($status)" test "$status" = 1
check "with a message" grep -q 'lightshow-capture:' "$work/err"
check "and leaves nothing" test ! -e /proc/nowhere.mp4 -a ! -e /proc/nowhere.mp4.partial
# Over the whole show, which takes minutes to render: refused before any of it (a minute at most
# even on a loaded machine), the file left as it was.
echo "an earlier capture" >"$work/earlier.mp4"
cp "$work/earlier.mp4" "$work/earlier.copy"
if timeout 60 "$capture" --output "$work/earlier.mp4" 2>/dev/null; then status=0; else status=$?; fi
check "an existing output is refused at once with status 1 ($status)" test "$status" = 1
check "and left as it was" cmp -s "$work/earlier.mp4" "$work/earlier.copy"
check "with nothing beside it" test ! -e "$work/earlier.mp4.partial"
# Stopped while it writes, by SIGTERM or by Ctrl-C (SIGINT to ffmpeg too), by a full disk, or
# finding its name taken when done: one line, a non-zero status, nothing unfinished left, nothing
# overwritten.
started() {  # waits until the capture in the background has begun to write $1.partial
  until [ -s "$1.partial" ]; do
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
}
frames_of() { ffmpeg -v error -i "$1" -map 0:v -f framemd5 - | grep -v '^#'; }
one_line() { test "$(tr '\r' '\n' <"$1" | grep -vc -e ' frames, ' -e '^$')" = 1 && grep -q "$2" "$1"; }
# With no GL on the machine: Mesa's drivers and EGL's list of vendors covered by empty folders
# (a mount namespace), or no EGL library at all (as on a system without Mesa). Stills and an MP4
# are drawn and scaled on the CPU, the same as beside a GL driver, and so is the gentle way, its
# limiter on the CPU too.
libs=$(dirname "$(ldconfig -p | awk '/libEGL\.so\.1 / { print $NF; exit }')")
without_gl() {  # without_gl drivers|library COMMAND...
  local hide=$1; shift
  unshare -rm bash -c 'if [ "$1" = drivers ]; then mount -t tmpfs tmpfs "$2/dri" && mount -t tmpfs tmpfs /usr/share/glvnd/egl_vendor.d
    else mount --bind /dev/null "$2/libEGL.so.1"; fi && shift 2 && exec "$@"' - "$hide" "$libs" "$@"
}
check "no GL drivers: their folders empty" \
  without_gl drivers bash -c 'test -z "$(ls -A "$1")$(ls -A "$2")"' - "$libs/dri" /usr/share/glvnd/egl_vendor.d
made "$capture" --seed 7 --stills 37 --size 1920x1080 --output "$work/hd"
made "$capture" --gentle --from 10 --to 10.5 --output "$work/gentle.mp4"
made "$capture" --gentle --stills 12 --output "$work/gentle-stills"
for hide in drivers library; do
  made without_gl $hide "$capture" --seed 7 --stills $moments --output "$work/a-$hide"
  for f in "$work"/a/*.png; do
    check "no GL $hide: $(basename "$f") as beside one" cmp -s "$f" "$work/a-$hide/$(basename "$f")"
  done
  made without_gl $hide "$capture" --seed 7 --stills 37 --size 1920x1080 --output "$work/hd-$hide"
  check "no GL $hide: a still at 1920x1080 as beside one" cmp -s "$work/hd/still-037000.png" "$work/hd-$hide/still-037000.png"
  made without_gl $hide "$capture" --gentle --from 10 --to 10.5 --output "$work/gentle-$hide.mp4"
  check "no GL $hide: the gentle MP4's frames as beside one" cmp -s <(frames_of "$work/gentle.mp4") <(frames_of "$work/gentle-$hide.mp4")
  made without_gl $hide "$capture" --gentle --stills 12 --output "$work/gentle-$hide-stills"
  check "no GL $hide: the gentle still as beside one" cmp -s "$work/gentle-stills/still-012000.png" "$work/gentle-$hide-stills/still-012000.png"
done
made without_gl drivers "$capture" --from 12 --to 13 --output "$work/v-nogl.mp4"
if without_gl drivers "$capture" --from 10 --to 12 --flashes "$work/drawn-nogl.json" >/dev/null 2>&1; then status=0; else status=$?; fi
check "no GL drivers: the flash check's verdict as beside one (status $status)" test "$status" = 3
both_same() { cmp -s "$1" "$2" && cmp -s "$3" "$4"; }
check "no GL drivers: its report and plot as beside one" \
  both_same "$work/drawn.json" "$work/drawn-nogl.json" "$work/drawn.png" "$work/drawn-nogl.png"
check "no GL drivers: the MP4's frames as beside one" cmp -s <(frames_of "$work/v.mp4") <(frames_of "$work/v-nogl.mp4")
# No way of the capture loads a GL library at all, the gentle one neither.
gl_loaded() { LD_DEBUG=libs "$capture" "$@" 2>&1 >/dev/null | grep -cE 'calling init: .*/lib(EGL|GL|GLX|gallium|glapi)[^/]*$' || true; }
loaded=$(gl_loaded --stills 12.4 --output "$work/loads")
check "a still loads no GL library ($loaded loaded)" test "$loaded" = 0
loaded=$(gl_loaded --gentle --stills 1 --output "$work/loads-gently")
check "a gentle still loads no GL library ($loaded loaded)" test "$loaded" = 0

# SIGTERM to the capture alone; SIGINT to its process group, as a terminal's Ctrl-C, ffmpeg too.
for stop in "TERM $((128 + 15))" "INT $((128 + 2))"; do
  read -r signal expected <<<"$stop"
  out="$work/stopped-$signal.mp4"
  setsid "$capture" --from 100 --to 140 --output "$out" 2>"$work/err" &
  pid=$!
  if started "$out" $pid; then
    if [ $signal = TERM ]; then kill -TERM $pid; else kill -INT -- -$pid; fi
  fi
  if wait $pid; then status=0; else status=$?; fi
  check "SIG$signal: status $expected ($status)" test $status = $expected
  check "SIG$signal: one line" one_line "$work/err" "stopped by signal"
  check "SIG$signal: nothing left" test -z "$(ls "$work" | grep stopped)"
done
mkdir "$work/disk"
if unshare -rm bash -c 'mount -t tmpfs -o size=1M tmpfs "$1" && "$2" --from 140 --to 143 --output "$1/full.mp4" 2>"$3"
    status=$?; ls -A "$1" >"$4"; exit $status' - "$work/disk" "$capture" "$work/err" "$work/left"; then status=0; else status=$?; fi
check "a full disk: status 1 ($status)" test $status = 1
check "a full disk: one line with ffmpeg's reason" one_line "$work/err" "No space left on device"
check "a full disk: nothing left ($(cat "$work/left"))" test ! -s "$work/left"
# ffmpeg failing only at its end, having taken every frame and written the whole video: the ffmpeg
# found first on the PATH runs the real one with all its arguments, then ends with status 1.
mkdir "$work/failing"
printf '#!/bin/sh\n"%s" "$@" && touch "%s"\nexit 1\n' "$(command -v ffmpeg)" "$work/ffmpeg-ended-well" >"$work/failing/ffmpeg"
chmod +x "$work/failing/ffmpeg"
if PATH="$work/failing:$PATH" "$capture" --from 12 --to 13 --output "$work/failed-late.mp4" 2>"$work/err"; then status=0; else status=$?; fi
check "ffmpeg failing at its end had taken every frame and written the video" test -e "$work/ffmpeg-ended-well"
check "ffmpeg failing at its end: status 1 ($status)" test $status = 1
check "ffmpeg failing at its end: one line saying so ($(tr '\r' '\n' <"$work/err" | tail -n 1))" one_line "$work/err" "ffmpeg failed"
check "ffmpeg failing at its end: nothing left ($(ls "$work" | grep failed-late | tr '\n' ' '))" \
  test -z "$(ls "$work" | grep failed-late)"
taken="$work/taken.mp4"
"$capture" --from 20 --to 25 --output "$taken" 2>"$work/err" &
pid=$!
started "$taken" $pid && kill -STOP $pid
echo "another program's file" >"$taken"
kill -CONT $pid
if wait $pid; then status=0; else status=$?; fi
check "a name taken while it was written: status 1 ($status)" test $status = 1
check "a name taken while it was written: one line" one_line "$work/err" "appeared while it was written"
check "the file under it kept" grep -q "another program" "$taken"
check "and nothing beside it" test -z "$(ls "$work" | grep 'taken.mp4.')"
if "$capture" --stills 171 --output "$work/late" 2>/dev/null; then status=0; else status=$?; fi
check "a still after the show's end is refused ($status)" test "$status" = 1
if "$capture" --frobnicate 2 --output x 2>/dev/null; then status=0; else status=$?; fi
check "an unknown option is refused with the usage ($status)" test "$status" = 2

checks_done
