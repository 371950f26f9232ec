#!/usr/bin/env bash
# The package's icon: a frame of the show at 145 s (the blocks around the spinning lines), cut
# square and made 48 and 256 pixels wide, with nothing in it that changes from build to build.
# Usage: icon.sh LIGHTSHOW_CAPTURE FOLDER   (writes FOLDER/lightshow-48.png and -256.png)
set -euo pipefail
capture=$1 made=$2
rm -rf "$made/frame"
"$capture" --stills 145 --output "$made/frame" >/dev/null 2>&1
for size in 48 256; do
  convert "$made/frame/still-145000.png" -gravity center -crop 640x640+0+0 +repage -resize "${size}x${size}" \
    -strip -define png:exclude-chunks=date,time "$made/lightshow-$size.png"
done
rm -rf "$made/frame"
