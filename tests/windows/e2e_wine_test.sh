#!/usr/bin/env bash
# End-to-end, the Windows program under Wine on a 1024 x 768 screen with a window manager,
# started from another folder (it finds demo.qxd beside the .exe). Three short runs:
#   1. "Run DEMO" at 640 x 480 full screen with "Limit FPS": the show fills the screen with no
#      question; the frames are paced (vsync, or each held to its period: their periods add up
#      to no more than the time that passed); Alt+Enter leaves full screen for a window and
#      comes back; Escape ends it with status 0 and the settings are written under the Wine
#      user's application data.
#   2. "Desktop": the show draws at the screen's own size, full screen.
#   3. At 144 DPI (the display scaled by 150 %): per-monitor aware, the show still fills the
#      screen at its real pixels, not a 683 x 512 desktop scaled up.
# Usage: e2e_wine_test.sh <build-win dir>   (WINEPREFIX set by tests/windows/run)
set -euo pipefail
. "$(dirname "$0")/../e2e/x11_helpers.sh"
e2e_under_xvfb 1024x768x24 "$@"

build=$(realpath "$1")
work=$(mktemp -d)
dpi_key='HKCU\Control Panel\Desktop'
trap 'kill $(jobs -p) 2>/dev/null || true; wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy KESTRALUNE_TRACE=1
unset SDL_VIDEODRIVER
cd "$work"
users=$WINEPREFIX/drive_c/users
find "$users" -path '*/Kestralune/settings.ini' -delete 2>/dev/null || true

# The program's trace so far, its lines without the CR that Windows' text mode ends them with.
log_text() { tr -d '\r' <"$work/run.log"; }
wait_log() {  # pattern, seconds
  for _ in $(seq 1 $(( $2 * 10 ))); do
    log_text | grep -Eq "$1" && return 0
    sleep 0.1
  done
  return 1
}
geometry_of() {
  xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print w"x"h"+"x"+"y}'
}
mean_of() { convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:mean]" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }
# Starts the program and waits for the launcher; sets pid and launcher.
start_program() {
  wine "$build/kestralune.exe" >"$work/run.log" 2>&1 &
  pid=$!
  launcher=$(wait_window "rUN DeMO Configuration" 90) || fail "the launcher did not appear"
  sleep 2
}
# "Run DEMO" ("Full screen" is checked); waits for the show's window and its full-screen frame
# of WxH; sets demo.
run_demo() {  # frame WxH, what
  click_du "$launcher" 316 81   # "Run DEMO" at (290, 73, 53, 17)
  demo=$(wait_window "KESTRALUNE" 90) || fail "$2: the KESTRALUNE window did not appear"
  if wait_window "Vexo GL" 2 >/dev/null; then fail "$2: the windowed-mode question came in full screen"; fi
  wait_log "^frame $1 in a 1024x768 drawable, full screen" 30 || fail "$2: the frame is not $1 in the 1024 x 768 screen"
  [ "$(geometry_of "$demo")" = "1024x768+0+0" ] || fail "$2: the full-screen window is $(geometry_of "$demo")"
}
escape_and_check() {  # what
  xdotool windowfocus --sync "$demo" 2>/dev/null || true
  xdotool key Escape
  wait_exit $pid 60
  [ -n "$status" ] || fail "$1: Escape did not end the show"
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}
switch() {  # Alt+Enter on the show, then a moment for the window manager
  xdotool windowfocus --sync "$demo" 2>/dev/null || true
  xdotool key alt+Return
  sleep 2
}

start_window_manager

# --- 1. 640 x 480 full screen, "Limit FPS", Alt+Enter -----------------------------------------
start_program
click_du "$launcher" 215 29   # "Limit FPS" at (209, 24, 45, 10)
sleep 0.3
run_demo 640x480 "full screen"
wait_log '^frame pacing: (vsync( at [0-9]+ Hz| \(refresh rate unknown\))|no vsync; each frame is held to its period)' 10 ||
  fail "the frames are not paced with Limit FPS: $(log_text | grep '^frame pacing')"
# Once the island is up the 4:3 frame fills the whole 4:3 screen.
sleep 10
import -window root "$work/full.png"
mkdir -p "$build/test-results" && cp "$work/full.png" "$build/test-results/wine-full-screen.png"
above "$(mean_of "$work/full.png" 1024x700+0+34)" 0.05 || fail "the frame on the screen is black"
switch
wait_log 'windowed$' 10 || fail "Alt+Enter did not switch to a window"
window=$(geometry_of "$demo")
[ "${window%%+*}" = 640x480 ] || fail "out of full screen the window is $window, not 640 x 480"
switch
[ "$(log_text | tail -n 5 | grep -c 'full screen$')" -ge 1 ] || fail "the second Alt+Enter did not go back to full screen"
[ "$(geometry_of "$demo")" = "1024x768+0+0" ] || fail "back in full screen the window is $(geometry_of "$demo")"
escape_and_check "full screen"
settings=$(find "$users" -path '*/AppData/Roaming/Kestralune/settings.ini' | head -1)
[ -n "$settings" ] || fail "no settings.ini under $users/*/AppData/Roaming/Kestralune"
grep -Eq '^xpos=-?[0-9]+' "$settings" || fail "the settings were not saved: $(cat "$settings")"
# Held to its period, a frame never ends before its period has passed.
read -r stepped real periods <<<"$(sed -nE 's/^frames: ([0-9]+) stepped .* in ([0-9]+) ms; their periods add up to ([0-9]+) ms$/\1 \2 \3/p' <(log_text))"
[ -n "$real" ] || fail "no frame count at the end of the show"
[ "$periods" -le $(( real + real / 50 + 50 )) ] ||
  fail "Limit FPS: $stepped frames with periods of $periods ms went out in $real ms"
echo "e2e wine: $(log_text | grep -E '^(frame pacing|frames):' | tr '\n' ' ')"

# --- 2. "Desktop" ---------------------------------------------------------------------------
start_program
# The display list at (210, 50, 183): its entries open below it, 17 pixels each; "Desktop"
# is the fifth.
click_du "$launcher" 300 54
sleep 0.6
click_px "$launcher" 400 $(( 81 + 17 + 6 + 4 * 17 + 8 ))
sleep 0.5
run_demo 1024x768 "Desktop"
sleep 2
escape_and_check "Desktop"

# --- 3. 144 DPI -------------------------------------------------------------------------------
wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
start_program
run_demo 640x480 "at 144 DPI"
# Wine knows per-monitor awareness of the first version only; Windows 10 and 11 give v2.
log_text | grep -Eq '^dpi: 144, per-monitor (v2 )?aware$' ||
  fail "at 144 DPI the show is not per-monitor aware: $(log_text | grep '^dpi')"
sleep 2
escape_and_check "at 144 DPI"
wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1
echo "e2e wine: ok (${settings#$WINEPREFIX/})"
