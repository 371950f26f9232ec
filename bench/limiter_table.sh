#!/usr/bin/env bash
# The gentle mode's flash limiter alone, as a Markdown table: over the whole show on two threads
# and on one, and on the page's one thread in WebAssembly (node) over the block grid's stretch
# beside the same stretch natively; each with the checksum of the pictures it shows.
# Usage: limiter_table.sh BUILD_DIR   (run on 2 cores: taskset -c 0,1)
set -euo pipefail
build=$1
# In the page's build (make page), with Debian's emscripten, which finds acorn there.
NODE_PATH=/usr/share/nodejs cmake --build "$build/page" --target limiter_cost >/dev/null
echo "| run | figure |"
echo "|---|---|"
LP_NUM_THREADS=2 "$build/limiter_cost"
LP_NUM_THREADS=1 "$build/limiter_cost"
LP_NUM_THREADS=1 "$build/limiter_cost" 138 146
node "$build/page/bench/limiter_cost.js" 138 146 | sed 's/thread |/thread, WebAssembly (node) |/'
