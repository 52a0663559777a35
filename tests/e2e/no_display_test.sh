#!/usr/bin/env bash
# End-to-end: without any display the program says so in one line on stderr and exits non-zero
# instead of running an invisible launcher forever.
# Usage: no_display_test.sh <kestralune binary> <build dir>
set -uo pipefail
program=$1
cd "$2"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME=$(mktemp -d) \
      timeout 20 "$program" 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "FAIL: status $status" >&2; exit 1; }
echo "$out" | grep -q '^kestralune: cannot open a window: ' || { echo "FAIL: message: $out" >&2; exit 1; }
echo "e2e no display: ok"
