#!/usr/bin/env bash
# The page in Debian's browsers (page_test.mjs), on a private X display for those that need a
# window: Firefox has no WebGL headless here, and WebKitGTK's MiniBrowser always has a window.
# Usage: page_test.sh PAGE.html SCREENSHOT_FOLDER [ENGINE...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb.sh"
source "$here/../support/checks.sh"
start_xvfb 1024x768
counted node "$here/page_test.mjs" "$@"
checks_done
