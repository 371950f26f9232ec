#!/usr/bin/env bash
# `make package`: the Debian package built the Debian way (dpkg-buildpackage, debhelper's cmake
# build system, Debian's build flags with every hardening option) from a copy of the tree in
# BUILD/deb, then checked: lintian at --pedantic without an error or a warning, every program
# hardened, the metainfo and the menu entry valid. The packages are copied into BUILD.
# Usage: build.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${2:-$(nproc)}
src=$(cd "$(dirname "$0")/../.." && pwd)
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
out=$build/deb
tree=$out/lightshow-${version%-*}
rm -rf "$out" && mkdir -p "$tree"
# The tree as git sees it, committed or not, without build folders or anything ignored.
git -C "$src" ls-files -z --cached --others --exclude-standard |
  (cd "$src" && xargs -0 cp --parents -t "$tree" 2>/dev/null || true)
[[ -f $tree/debian/rules ]] || { echo "package: the tree was not copied to $tree" >&2; exit 1; }

(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc >"$out/build.log" 2>&1) ||
  { tail -n 40 "$out/build.log" >&2; echo "package: dpkg-buildpackage failed (the whole log: $out/build.log)" >&2; exit 1; }
changes=$out/lightshow_${version}_${arch}.changes
deb=$out/lightshow_${version}_${arch}.deb

# lintian: nothing at error or warning, pedantic tags included; information shown.
lintian --pedantic --display-info --fail-on error,warning,pedantic --tag-display-limit 0 "$changes" \
  2> >(grep -v "running with root privileges" >&2) || { echo "package: lintian found faults in $changes" >&2; exit 1; }
unpacked=$out/unpacked
dpkg-deb -x "$deb" "$unpacked"
# Control-flow protection (IBT, shadow stacks) is left out: it marks a program only when every
# object linked is marked, and this release's C library start files are not (nor does its dpkg
# ask for it).
hardening-check --quiet --nocfprotection "$unpacked"/usr/games/* || { echo "package: a program is not hardened" >&2; exit 1; }
appstreamcli validate --no-net --pedantic --no-color "$unpacked"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  { appstreamcli validate --no-net --pedantic "$unpacked"/usr/share/metainfo/*.metainfo.xml >&2; exit 1; }
desktop-file-validate "$unpacked"/usr/share/applications/lightshow.desktop
rm -f "$build"/lightshow_*.deb "$build"/lightshow-dbgsym_*.deb  # an earlier version's
cp "$out"/*.deb "$build"/
echo "the package: $build/$(basename "$deb")"
