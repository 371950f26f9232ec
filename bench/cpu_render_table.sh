#!/usr/bin/env bash
# cpu_render_bench's run as a Markdown table: for each pass, ours on one and two threads with each
# span kernel, llvmpipe and pixman beside it (medians of three, ms of wall time; in brackets ours'
# CPU time on the calling thread), then the slowest pass of the whole show on two threads.
# On 2 cores, as the weakest machine that counts: taskset -c $CORES (0,1 unless told), llvmpipe
# told to use two threads.
# Usage: [CORES=LIST] cpu_render_table.sh BUILD_DIR
set -euo pipefail
json=$(mktemp)
trap 'rm -f "$json"' EXIT
LP_NUM_THREADS=2 taskset -c "${CORES:-0,1}" "$1/cpu_render_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_min_time=0.5 \
  --benchmark_format=json >"$json" 2>/dev/null
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
passes = {735: "the heaviest (12.0 s, frame 735)", 8925: "the block grid (148.5 s, frame 8925)",
          9604: "lines across the borders (160.1 s, frame 9604)"}
kernels = {0: "one pixel at a time", 1: "8 lanes (SSE2)", 2: "16 lanes (AVX2)"}
def cell(name, cpu=False):
    b = runs.get(name)
    if not b or b.get("error_occurred"): return "–"
    ms = b["real_time"]
    return f"{ms:.2f} ({b['cpu_time']:.2f})" if cpu else f"{ms:.2f}"
heads = [f"ours, {t} thread{'s' if t > 1 else ''}, {kernels[k]}" for k in (2, 1, 0) for t in (1, 2)]
print("| pass | quads | " + " | ".join(heads) + " | llvmpipe | pixman, 1 thread |")
print("|---|---|" + "---|" * (len(heads) + 2))
for frame, name in passes.items():
    quads = runs.get(f"BM_Llvmpipe/{frame}/real_time", {}).get("quads", 0)
    ours = [cell(f"BM_Cpu/{frame}/{t}/{k}/real_time", cpu=True) for k in (2, 1, 0) for t in (1, 2)]
    print(f"| {name} | {quads:,.0f} | " + " | ".join(ours) +
          f" | {cell(f'BM_Llvmpipe/{frame}/real_time')} | {cell(f'BM_Pixman/{frame}/real_time')} |")
slowest = runs.get("BM_SlowestPass/iterations:1/real_time")
if slowest:
    print(f"\nThe slowest pass of the whole seeded show, ours on two threads with the fastest kernels: "
          f"{slowest['slowest_ms']:.2f} ms, at frame {slowest['slowest_frame']:.0f} (of {slowest['passes']:.0f} passes).")
PY
