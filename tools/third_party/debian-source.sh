#!/usr/bin/env bash
# Fetches and unpacks Debian source packages into DEST with an apt configuration of its own under
# DEST/apt: its deb-src entries are the machine's own apt sources with "deb" turned into
# "deb-src", so no package host is named here and the system's lists stay untouched.
# Usage: debian-source.sh DEST PACKAGE...   Prints each unpacked folder, one a line.
set -euo pipefail
mkdir -p "$1"
dest=$(cd "$1" && pwd); shift
apt_dir=$dest/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
rm -f "$apt_dir/sources.list.d/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -e $f ]] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [[ -e $f ]] || continue
  grep -E '^deb ' "$f" | sed 's/^deb /deb-src /' >"$apt_dir/sources.list.d/$(basename "$f").list" || true
done
apt=(apt-get -qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
     -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1)
# A source that has no deb-src side fails its part of the update; the packages' own sources do not.
"${apt[@]}" update >/dev/null 2>&1 || true
cd "$dest"
for package in "$@"; do
  # The version the sources offer now (asked from a folder without any of its files, or apt
  # leaves out what it finds); its unpacked folder is kept and used again.
  dsc=$(cd "$apt_dir" && "${apt[@]}" source --print-uris "$package" 2>/dev/null | awk '/\.dsc/ { print $2 }' | head -1)
  [[ -n $dsc ]] || { echo "debian-source: no source package $package in the machine's apt sources" >&2; exit 1; }
  version=${dsc#*_}; version=${version%.dsc}; version=${version%-*}; version=${version#*:}
  folder=$package-$version
  if [[ ! -d $folder ]] && ! "${apt[@]}" source "$package" >/dev/null 2>&1; then
    # Where the archive holds the package's upstream tarball but not its Debian part (seen here:
    # 404 for libepoxy_1.5.10-1.debian.tar.xz), the upstream tarball is unpacked by itself.
    orig=$(find . -maxdepth 1 -name "${package}_${version}.orig.tar.*" | head -1)
    [[ -n $orig ]] || { echo "debian-source: cannot fetch $package" >&2; exit 1; }
    echo "debian-source: $package: only the upstream tarball of the source package could be fetched; using it" >&2
    mkdir -p "$folder" && tar -xf "$orig" -C "$folder" --strip-components=1
  fi
  [[ -d $folder ]] || { echo "debian-source: $package did not unpack into $folder" >&2; exit 1; }
  echo "$dest/$folder"
done
