#!/usr/bin/env bash
# Makes the one self-contained page: the template with the program (JavaScript holding its
# WebAssembly) and the track's own bytes (tools/page/page_bytes.cpp) put in their places.
# Usage: make_page.sh TEMPLATE PROGRAM.js TRACK PAGE_BYTES OUT
set -euo pipefail
template=$1 program=$2 track=$3 page_bytes=$4 out=$5
if grep -q '</script' "$program"; then echo "make_page: the program contains </script" >&2; exit 1; fi
if LC_ALL=C grep -q '[^[:print:][:space:]]' "$program"; then echo "make_page: the program is not plain ASCII" >&2; exit 1; fi
while IFS= read -r line; do
  case $line in
    *@TRACK@*) printf '%s' "${line%%@TRACK@*}"; "$page_bytes" "$track"; printf '%s\n' "${line#*@TRACK@}" ;;
    @PROGRAM@) cat "$program"; echo ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$template" >"$out.partial"
mv "$out.partial" "$out"
