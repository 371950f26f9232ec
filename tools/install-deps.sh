#!/usr/bin/env bash
# Installs the Debian packages lightshow needs: `run` what building and running the show need,
# `package` that and Debian's packaging tools, `all` those and the test tools, benchmarks and the
# page's and the Windows build's toolchains.
# Quiet when everything is there; as a normal user it goes through sudo when it can.
# Usage: install-deps.sh run|package|all
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  libsdl2-dev libvorbis-dev libogg-dev libepoxy-dev libx11-dev zlib1g-dev libgl1-mesa-dri xfonts-base
)
# Debian's packaging tools and the checks make package runs (hardening-check is devscripts').
package_packages=(dpkg-dev debhelper lintian imagemagick devscripts appstream desktop-file-utils)
test_packages=(
  libgtest-dev libbenchmark-dev libpixman-1-dev clang libclang-rt-14-dev python3
  mmdebstrap man-db xvfb xauth xdotool x11-xserver-utils imagemagick vorbis-tools ffmpeg sox openbox x11-utils
  emscripten binaryen dpkg-dev chromium firefox-esr webkit2gtk-driver pulseaudio
  g++-mingw-w64-x86-64-posix meson ninja-build wine wine64
)
case ${1:-} in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: install-deps.sh run|package|all" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
if [[ $1 == all ]]; then
  # Node.js and npm for the browser tests, unless the machine has them already (npm may come
  # with a Node.js that is not Debian's).
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
[[ ${#missing[@]} -eq 0 ]] && exit 0

install="apt-get install -y -qq --no-install-recommends ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=""
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo="sudo"
else
  echo "lightshow needs these packages; run as root: apt-get update && $install" >&2
  exit 1
fi
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo $install >/dev/null
