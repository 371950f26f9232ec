#!/usr/bin/env bash
# The page's decoder against the desktop's, on the show's track: the same libvorbis source
# decodes to the same samples (the desktop's own libvorbis is Debian's binary, built with
# -ffast-math: it may differ by one step of 16 bits in a few samples, and no more).
# Usage: decode_test.sh NATIVE_DECODE_CHECKSUM PAGE_DECODE_CHECKSUM.js TRACK
set -euo pipefail
native=$1 page=$2 track=$3
source "$(dirname "$0")/../support/checks.sh"
work=$(mktemp -d); at_exit rm -rf "$work"
echo "desktop: $("$native" "$track")"
echo "page:    $(node "$page" "$track" --write "$work/page.raw")"
result=$("$native" "$track" --against "$work/page.raw" | tail -1)
echo "$result"
# "D of T samples differ (P %), by at most M"
check "at most one step of 16 bits, in at most 0.1 % of the samples" awk '{ exit !($NF <= 1 && $1 <= $3 / 1000) }' <<<"$result"
checks_done
