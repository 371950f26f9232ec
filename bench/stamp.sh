#!/usr/bin/env bash
# Runs one measurement and writes what it prints (a Markdown table) to docs/measurements/NAME.md,
# headed by the command, the commit it measured and the machine, so that every figure in the
# documents says where it came from and can be made again.
# Usage: stamp.sh NAME TITLE COMMAND...
set -euo pipefail
name=$1 title=$2; shift 2
src=$(cd "$(dirname "$0")/.." && pwd)
out=$src/docs/measurements/$name.md
mkdir -p "$(dirname "$out")"
commit=$(git -C "$src" rev-parse --short HEAD)
git -C "$src" diff --quiet HEAD -- ':!docs' || commit="$commit with changes not committed"
table=$(mktemp)
trap 'rm -f "$table"' EXIT
"$@" >"$table"
{
  echo "# $title"
  echo
  echo "Written by \`bench/stamp.sh $name\` running \`${*#"$src/"}\` at commit $commit on $(date -u +%Y-%m-%d)," \
       "on $(nproc) cores of $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)."
  echo
  cat "$table"
} >"$out"
echo "wrote $out" >&2
