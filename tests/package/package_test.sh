#!/usr/bin/env bash
# The Debian package on a clean Debian: a minimal root of this machine's release (mmdebstrap's
# minbase, with man-db as any installed system has), the package installed there by apt-get with
# its dependencies and nothing it only recommends; then the menu entry's command under Xvfb to the
# white opening and Escape, with no sound card and no GL (every line it writes is its own), and
# again once GL is installed; a still and, without ffmpeg, a clear refusal of an MP4, then with
# ffmpeg a one-second MP4; both programs' versions and manual pages; and a purge that leaves no
# file of the package behind.
# The base root is made once and kept as a tarball in BUILD/package-root (keyed by the release
# and the machine's sources, made again when a week old), so are the packages apt downloads for
# it; each run unpacks a new root from it and refreshes its package lists. Every command runs in the root in a mount namespace of its own (unshare), so its
# mounts end with it; nothing on this machine is changed but the build folder.
# Usage: package_test.sh BUILD_DIR   (as root; after make package)
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/checks.sh"
[[ $(id -u) == 0 ]] || fail "the clean root needs root (chroot, mounts)"
arch=$(dpkg --print-architecture)
debs=("$build"/lightshow_*-*_"$arch".deb)
[[ -f ${debs[0]} ]] || fail "no package in $build (make package first)"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
release=$(. /etc/os-release && echo "$VERSION_CODENAME")

# The machine's own package sources, as apt reads them here.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [[ -f $f ]] && grep -qE '^[^#[:space:]]' "$f" && sources+=("$f")
done
[[ ${#sources[@]} -gt 0 ]] || fail "this machine names no package sources"
cache=$build/package-root
key=$(cat "${sources[@]}" | sha256sum | cut -c1-12)
base=$cache/base-$release-$arch-$key.tar
mkdir -p "$cache/archives/partial"
# A week old, the base is made again, to stay close to a fresh installation.
find "$cache" -maxdepth 1 -name 'base-*.tar' -mtime +7 -delete
if [[ ! -s $base ]]; then
  SECONDS=0
  making=$cache/making.$$.tar  # mmdebstrap writes a tarball for a name ending in .tar
  at_exit rm -f "$making"
  mmdebstrap --quiet --variant=minbase --include=man-db "$release" "$making" "${sources[@]}" >"$work/mmdebstrap.log" 2>&1 ||
    fail "mmdebstrap could not make the base root: $(tail -n 5 "$work/mmdebstrap.log")"
  mv "$making" "$base"
  echo "the base root made in $SECONDS s: $base"
fi

root=$cache/root.$$
mkdir "$root"
# Before the root's folder goes: nothing may still be mounted under it.
leave_root() {
  local mounts
  mounts=$(findmnt -rn -o TARGET | grep -F "$root/" | sort -r || true)
  [[ -n $mounts ]] && xargs -r umount -l <<<"$mounts"
  [[ -z $(findmnt -rn -o TARGET | grep -F "$root/") ]] && rm -rf --one-file-system "$root"
}
at_exit leave_root
tar -xf "$base" -C "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/root/"

# in_root COMMAND...: runs COMMAND in the root with its own /proc, the machine's devices (but no
# sound card), the X server's sockets and the kept downloads; the mounts end with the namespace.
in_root() {
  unshare --mount --propagation private --pid --fork --kill-child -- bash -c '
    root=$1; shift
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    if [ -d "$root/dev/snd" ]; then mount -t tmpfs none "$root/dev/snd"; fi
    mount --bind "$1" "$root/var/cache/apt/archives"; shift
    mkdir -p "$root/tmp/.X11-unix"
    if [ -d /tmp/.X11-unix ]; then mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"; fi
    exec chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games HOME=/root LANG=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive ${DISPLAY:+DISPLAY=$DISPLAY} "$@"' - "$root" "$cache/archives" "$@"
}
apt_in_root() { in_root apt-get -y -qq -o Dpkg::Use-Pty=0 "$@" >"$work/apt.log" 2>&1 || { tail -n 5 "$work/apt.log" >&2; return 1; }; }
shows_name() { in_root man -l "$1" | grep -qE "^ *$2 +- "; }  # shows_name PAGE PROGRAM
installed() { in_root dpkg-query -W -f='${Status}' lightshow 2>/dev/null | grep -q "install ok installed"; }
files_of_package() { in_root dpkg-query -L lightshow | while read -r f; do [[ -f $root$f ]] && echo "$f"; done; }

apt_in_root update || fail "apt-get update failed in the root"
check "apt-get installs $(basename "$deb") in a clean root" apt_in_root install --no-install-recommends "/root/$(basename "$deb")"
mapfile -t files < <(files_of_package)
for f in /usr/games/lightshow /usr/games/lightshow-capture /usr/share/applications/lightshow.desktop \
         /usr/share/metainfo/org.example.lightshow.metainfo.xml /usr/share/icons/hicolor/256x256/apps/lightshow.png \
         /usr/share/man/man6/lightshow.6.gz /usr/share/man/man6/lightshow-capture.6.gz /usr/share/doc/lightshow/copyright; do
  check "the package installs $f" test -f "$root$f"
done
check "the copyright is Debian's machine-readable format" grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$root/usr/share/doc/lightshow/copyright"
check "the copyright gives the MIT licence and the font's" \
  bash -c 'grep -q "^License: Expat$" "$1" && grep -q "Copyright 1989 by Sony Corp." "$1"' - "$root/usr/share/doc/lightshow/copyright"
for program in lightshow lightshow-capture; do
  said=$(in_root "/usr/games/$program" --version 2>&1 || true)
  check "$program --version says the package's version ($said)" test "$said" = "$program ${version%-*}"
  page=/usr/share/man/man6/$program.6.gz
  warnings=$(in_root bash -c 'MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null' - "$page")
  check "man -l $page renders without a warning ($warnings)" test -z "$warnings"
  check "man -l $page shows its NAME" shows_name "$page" "$program"
done
check "man finds lightshow(6)" test "$(in_root man -w 6 lightshow)" = /usr/share/man/man6/lightshow.6.gz

# The menu's command, found on the path a Debian session has (/usr/games on it); no sound card.
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/lightshow.desktop" | head -1)
edges=(8x768+0+0 8x768+1016+0 1024x4+0+0 1024x4+0+764)
start_xvfb 1024x768
play() {  # play WHAT: the menu's command to its white opening, then Escape (status in $status)
  # shellcheck disable=SC2086  # the entry's command line
  in_root $command 2>"$work/stderr" &
  prog_pid=$!
  wid=$(wait_for_window)
  shoot_until "$work/shot.png" picture_up >/dev/null
  check "$1: the menu's command ($command) shows the white opening" picture_up "$work/shot.png"
  press_escape "$wid"
  check "$1: Escape ends it with status 0 ($status)" test "$status" = 0
  check "$1: every line it writes is its own ($(tr '\n' '|' <"$work/stderr"))" \
    test -z "$(grep -v '^lightshow: ' "$work/stderr")"
  check "$1: one line at most about the missing sound card" test "$(grep -c 'audio' "$work/stderr")" -le 1
}
play "no GL"
check "no GL: it says it plays without OpenGL" grep -q "no OpenGL 3.3" "$work/stderr"
apt_in_root install --no-install-recommends libgl1 || fail "libgl1 (recommended) did not install in the root"
play "with libgl1"
check "with libgl1: only the missing sound card's line ($(tr '\n' '|' <"$work/stderr"))" test "$(grep -c . "$work/stderr")" -le 1

# lightshow-capture: a still; an MP4 refused in one line without ffmpeg, written with it.
in_root lightshow-capture --stills 12.4 --output /root/stills >/dev/null 2>"$work/err" || true
check "a still at 12.4 s, 1024x768 ($(tail -n 1 "$work/err"))" \
  test "$(identify -format %wx%h "$root/root/stills/still-012400.png" 2>/dev/null)" = 1024x768
if in_root lightshow-capture --from 12 --to 13 --output /root/v.mp4 2>"$work/err"; then status=0; else status=$?; fi
check "without ffmpeg, an MP4: status 1 ($status)" test "$status" = 1
check "without ffmpeg, an MP4: one line saying how to install it ($(cat "$work/err"))" \
  bash -c 'test "$(grep -c . "$1")" = 1 && grep -q "apt-get install ffmpeg" "$1"' - "$work/err"
check "without ffmpeg, an MP4: nothing left ($(ls "$root/root" | grep v.mp4 | tr '\n' ' '))" test -z "$(ls "$root/root" | grep v.mp4)"
apt_in_root install --no-install-recommends ffmpeg || fail "ffmpeg (recommended) did not install in the root"
in_root lightshow-capture --from 12 --to 13 --output /root/v.mp4 >/dev/null 2>"$work/err" || true
frames=$(in_root ffprobe -v error -select_streams v -show_entries stream=nb_frames -of csv=p=0 /root/v.mp4 2>&1 || true)
check "with ffmpeg, a one-second MP4 of 60 frames ($frames; $(tail -n 1 "$work/err"))" test "$frames" = 60

check "apt-get purges it" apt_in_root purge lightshow
apt_in_root autoclean || true  # the kept downloads: only what can still be downloaded
check "purged, the package is gone" test -z "$(installed && echo installed)"
left=()
for f in "${files[@]}"; do [[ -e $root$f ]] && left+=("$f"); done
check "purged, none of its ${#files[@]} files is left (${left[*]:-})" test ${#left[@]} = 0
check "purged, its documents' folder is gone" test ! -e "$root/usr/share/doc/lightshow"
checks_done
