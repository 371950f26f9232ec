#!/usr/bin/env bash
# The whole show's flash reports, as drawn and gently (docs/flashes-as-drawn.json and
# docs/flashes-gently.json, with their plots), rendered off screen exactly as shown; then, as a
# Markdown table, each reading's seconds over the limit both ways and the worst second of each.
# Usage: flash_reports.sh BUILD_DIR
set -euo pipefail
build=$1
docs=$(cd "$(dirname "$0")/../docs" && pwd)
for way in as-drawn gently; do
  status=0
  flag=()
  [[ $way == gently ]] && flag=(--gentle)
  "$build/lightshow-capture" "${flag[@]}" --flashes "$docs/flashes-$way.json" >/dev/null 2>&1 || status=$?
  # Status 3 says that some second is over the limit: a finding here, not a failure.
  (( status == 0 || status == 3 )) || { echo "the flash check failed (status $status)" >&2; exit "$status"; }
done
python3 - "$docs/flashes-as-drawn.json" "$docs/flashes-gently.json" <<'PY'
import json, sys
drawn, gently = (json.load(open(path)) for path in sys.argv[1:3])
def seconds(s):
    """Seconds as ranges: 10-12, 39, 45."""
    out, start = [], None
    for i, x in enumerate(s):
        if start is None: start = x
        if i + 1 == len(s) or s[i + 1] != x + 1:
            out.append(str(start) if start == x else f"{start}-{x}")
            start = None
    return ", ".join(out) or "none"
def worst(report, reading):
    best = max(report["seconds"], key=lambda s: s["readings"][reading])
    return f"{best['readings'][reading]:.1f} at {best['second']} s"
deciding = set(drawn["deciding_readings"])
print("| | as drawn | gently |\n|---|---|---|")
print(f"| seconds over the limit, by the deciding readings | {len(drawn['failing_seconds'])} of {len(drawn['seconds'])}: "
      f"{seconds(drawn['failing_seconds'])} | {len(gently['failing_seconds'])} of {len(gently['seconds'])}: {seconds(gently['failing_seconds'])} |")
print("\n| reading | seconds over as drawn | the most flashes in a second | seconds over gently | the most flashes in a second |")
print("|---|---|---|---|---|")
for reading, failing in drawn["failing_seconds_by_reading"].items():
    name = reading if reading in deciding else f"{reading} (reported)"
    gentle = gently["failing_seconds_by_reading"][reading]
    print(f"| {name} | {len(failing)} | {worst(drawn, reading)} | {len(gentle)} | {worst(gently, reading)} |")
PY
