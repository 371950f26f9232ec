#!/usr/bin/env bash
# Makes the one self-contained page: the template with the program (JavaScript holding its
# WebAssembly) and the track (base64) put in their places. Usage: make_page.sh TEMPLATE PROGRAM.js TRACK OUT
set -euo pipefail
template=$1 program=$2 track=$3 out=$4
if grep -q '</script' "$program"; then echo "make_page: the program contains </script" >&2; exit 1; fi
while IFS= read -r line; do
  case $line in
    @TRACK@) base64 -w 120 "$track" ;;
    @PROGRAM@) cat "$program"; echo ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$template" >"$out.partial"
mv "$out.partial" "$out"
