#!/usr/bin/env bash
# docs/gentle-beside-drawn.png: the show as drawn (above) and gently (below) at the moments where
# the gentle mode holds most (the opening's flicker, a burst, the dissolve to black, the trembling
# blocks, the last grid), each frame at half size.
# Usage: gentle_stills.sh BUILD_DIR
set -euo pipefail
build=$1
docs=$(cd "$(dirname "$0")/../docs" && pwd)
moments=11.2,57.3,60.5,152,160
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/lightshow-capture" --stills "$moments" --output "$work/drawn" 2>/dev/null
"$build/lightshow-capture" --gentle --stills "$moments" --output "$work/gently" 2>/dev/null
for way in drawn gently; do
  convert "$work/$way"/still-*.png -resize 50% +append "$work/$way.png"
done
convert "$work/drawn.png" "$work/gently.png" -append "$docs/gentle-beside-drawn.png"
echo "| still | moments (s) |\n|---|---|" | sed 's/\\n/\n/'
echo "| [docs/gentle-beside-drawn.png](../gentle-beside-drawn.png): as drawn above, gently below | ${moments//,/, } |"
