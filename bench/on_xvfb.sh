#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), for a browser that needs a display to have
# WebGL (Firefox), and stops the server after it. Usage: on_xvfb.sh COMMAND...
set -euo pipefail
source "$(dirname "$0")/../tests/support/xvfb.sh"
start_xvfb 1280x1024
"$@"
