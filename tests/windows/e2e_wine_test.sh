#!/usr/bin/env bash
# End-to-end, the Windows program under Wine on a 1024 x 768 screen with a window manager:
# started from another folder (it finds demo.qxd beside the .exe), the launcher appears;
# "Run DEMO" at 640 x 480 full screen fills the screen with no question; Escape ends it with
# status 0, and the settings are written under the Wine user's application data.
# Usage: e2e_wine_test.sh <build-win dir>   (WINEPREFIX set by tests/windows/run)
set -euo pipefail
. "$(dirname "$0")/../e2e/x11_helpers.sh"
e2e_under_xvfb 1024x768x24 "$@"

build=$(realpath "$1")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy KESTRALUNE_TRACE=1
unset SDL_VIDEODRIVER
cd "$work"
users=$WINEPREFIX/drive_c/users
find "$users" -path '*/Kestralune/settings.ini' -delete 2>/dev/null || true

click_du() {  # window, x, y in dialog units (1.5 x 1.625 pixels each)
  xdotool mousemove --window "$1" "$(awk "BEGIN{printf \"%d\", $2 * 1.5}")" "$(awk "BEGIN{printf \"%d\", $3 * 1.625}")"
  sleep 0.4
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}
wait_log() {  # pattern, seconds
  for _ in $(seq 1 $(( $2 * 10 ))); do
    grep -Eq "$1" "$work/run.log" && return 0
    sleep 0.1
  done
  return 1
}
geometry_of() {
  xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print w"x"h"+"x"+"y}'
}
mean_of() { convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:mean]" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }

start_window_manager
wine "$build/kestralune.exe" >"$work/run.log" 2>&1 &
pid=$!
launcher=$(wait_window "rUN DeMO Configuration" 90) || fail "the launcher did not appear"
sleep 2
click_du "$launcher" 316 81   # "Run DEMO" at (290, 73, 53, 17); "Full screen" is checked
demo=$(wait_window "KESTRALUNE" 90) || fail "the KESTRALUNE window did not appear"
if wait_window "Vexo GL" 2 >/dev/null; then fail "the windowed-mode question came in full screen"; fi
wait_log '^frame 640x480 in a 1024x768 drawable, full screen' 30 || fail "the frame is not 640 x 480 scaled to the screen"
[ "$(geometry_of "$demo")" = "1024x768+0+0" ] || fail "the full-screen window is $(geometry_of "$demo")"
# Once the island is up the 4:3 frame fills the whole 4:3 screen.
sleep 12
import -window root "$work/full.png"
mkdir -p "$build/test-results" && cp "$work/full.png" "$build/test-results/wine-full-screen.png"
above "$(mean_of "$work/full.png" 1024x700+0+34)" 0.05 || fail "the frame on the screen is black"
xdotool windowfocus --sync "$demo" 2>/dev/null || true
xdotool key Escape
wait_exit $pid 60
[ -n "$status" ] || fail "Escape did not end the show"
[ "$status" -eq 0 ] || fail "exit status $status"
settings=$(find "$users" -path '*/AppData/Roaming/Kestralune/settings.ini' | head -1)
[ -n "$settings" ] || fail "no settings.ini under $users/*/AppData/Roaming/Kestralune"
grep -Eq '^xpos=-?[0-9]+' "$settings" || fail "the settings were not saved: $(cat "$settings")"
echo "e2e wine: ok (${settings#$WINEPREFIX/})"
