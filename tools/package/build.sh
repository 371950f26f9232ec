#!/usr/bin/env bash
# `make package`: BUILD/lightshow_VERSION_ARCH.deb from the built programs, then lintian's verdict
# on it (any error fails). Makes what the package holds besides the programs into BUILD/package/:
# the icon (a frame of the show at 145 s, the blocks around the spinning lines), the manual pages
# (from each program's --help) and Debian's changelog, dated by the commit it is built from.
# Usage: build.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
made=$build/package
rm -rf "$made" && mkdir -p "$made"
version=$("$build/lightshow" --version | cut -d' ' -f2)

"$build/lightshow-capture" --stills 145 --output "$made/frame" >/dev/null 2>&1
for size in 48 256; do
  convert "$made/frame/still-145000.png" -gravity center -crop 640x640+0+0 +repage -resize "${size}x${size}" \
    -strip -define png:exclude-chunks=date,time "$made/lightshow-$size.png"
done

man_page() {  # man_page PROGRAM SUMMARY
  help2man --no-info --section 6 --version-string "$version" --name "$2" "$build/$1" | gzip -9n >"$made/$1.6.gz"
}
man_page lightshow "an audiovisual show of light played to its own music"
man_page lightshow-capture "render lightshow to a video, or measure its flashes"

date=$(git -C "$src" log -1 --format=%cD 2>/dev/null || date -R)
printf 'lightshow (%s) unstable; urgency=medium\n\n  * Version %s.\n\n -- %s  %s\n' "$version" "$version" \
  "$(sed -n 's/^set(CPACK_PACKAGE_CONTACT "\(.*\)")$/\1/p' "$src/tools/package/package.cmake")" "$date" |
  gzip -9n >"$made/changelog.gz"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$build/lightshow_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "cpack made no $deb" >&2; exit 1; }
# Errors fail the build; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" 2> >(grep -v "running with root privileges" >&2)
echo "the package: $deb"
