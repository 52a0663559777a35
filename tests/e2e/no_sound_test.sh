#!/usr/bin/env bash
# End-to-end: with no usable sound device the launcher says so in the sound library's error box
# (caption "FSOUND") as it opens, and once the box is dismissed the program closes normally:
# status 0, settings saved, no show window.
# Usage: no_sound_test.sh <kestralune binary> <build dir>
set -euo pipefail
. "$(dirname "$0")/x11_helpers.sh"
e2e_under_xvfb 640x480x24 "$@"

e2e_begin "$@"
export SDL_AUDIODRIVER=no-such-device

start_window_manager

"$program" >"$work/run.log" 2>&1 &
pid=$!
box=$(wait_window "FSOUND" 30) || fail "no sound error box"
sleep 0.5
# The box's only button, centred near its bottom edge.
read -r w h < <(xwininfo -id "$box" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
xdotool mousemove --window "$box" $(( w / 2 )) $(( h - 28 ))
sleep 0.3
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1

wait_exit $pid 15
[ -n "$status" ] || fail "the program did not close after the sound error"
[ "$status" -eq 0 ] || fail "exit status $status"
if grep -q "KESTRALUNE" <(xwininfo -root -tree 2>/dev/null); then fail "a show window opened"; fi
grep -Eq '^outputrate=[0-9]+$' "$XDG_CONFIG_HOME/kestralune/settings.ini" || fail "the settings were not saved"
echo "e2e no sound: ok"
