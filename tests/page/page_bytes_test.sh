#!/usr/bin/env bash
# The track's bytes through the page and back: every byte value, "</script>" and "<!--" (which
# would end or bend the element that carries them), put in a page by page_bytes and make_page.sh
# and read back by the page's own trackBytes in Chromium.
# Usage: page_bytes_test.sh PAGE_BYTES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/checks.sh"
work=$(mktemp -d)
at_exit rm -rf "$work"
python3 -c '
import sys
tricky = b"</script><!--<script>--><=\r\n\x00==</SCRIPT"
sys.stdout.buffer.write(bytes(range(256)) + tricky + bytes(range(255, -1, -1)) + tricky)' >"$work/track"
: >"$work/program.js"
"$here/../../tools/page/make_page.sh" "$here/../../page/page.html" "$work/program.js" "$work/track" "$1" "$work/page.html"
counted node "$here/page_bytes_test.mjs" "$work/page.html" "$work/track"
checks_done
