#!/usr/bin/env bash
# End-to-end: the show in a real window under Xvfb (a 640 x 480 screen, so the launcher's
# default 640 x 480 frame fills it unscaled) with a window manager that can minimise. "Run DEMO" opens
# the KESTRALUNE window fullscreen without the windowed-mode question; within a few seconds the
# screen is not black; Enter shows the frame-rate text in the bottom-left corner; minimising
# pauses the music where it is until the window comes back; Escape ends with status 0 and
# saves the settings.
# Usage: show_window_test.sh <kestralune binary> <build dir>
set -euo pipefail
. "$(dirname "$0")/x11_helpers.sh"
e2e_under_xvfb 640x480x24 "$@"

e2e_begin "$@"
export SDL_AUDIODRIVER=dummy KESTRALUNE_TRACE=1

# Share of the pixels in a region of the screen (WxH+X+Y) brighter than 60 %.
bright_share() {  # screenshot, geometry
  convert "$1" -crop "$2" +repage -colorspace gray -threshold 60% -format "%[fx:mean]" info:
}

above() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }

start_window_manager

"$program" >"$work/run.log" 2>&1 &
pid=$!
launcher=$(wait_window "rUN DeMO Configuration" 30) || fail "the launcher did not appear"
sleep 1
# "Run DEMO" at (290, 73, 53, 17) dialog units of 1.5 x 1.625 pixels: its centre.
xdotool mousemove --window "$launcher" 474 131
sleep 0.4
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1

demo=$(wait_window "KESTRALUNE" 60) || fail "the KESTRALUNE window did not appear"
if wait_window "Vexo GL" 1 >/dev/null; then fail "the windowed-mode question came although 640 x 480 exists"; fi
geometry=$(xwininfo -id "$demo" | awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print w"x"h"+"x"+"y}')
[ "$geometry" = "640x480+0+0" ] || fail "the show window is $geometry, not the whole 640 x 480 screen"

# The show draws: within a few seconds the screen is not black.
drawn=""
for _ in $(seq 1 20); do
  import -window root "$work/shot.png"
  mean=$(convert "$work/shot.png" -format "%[fx:mean]" info:)
  if above "$mean" 0.01; then drawn=1; break; fi
  sleep 0.5
done
[ -n "$drawn" ] || fail "the screen stayed black"
corner=$(bright_share "$work/shot.png" 120x18+0+462)
above 0.01 "$corner" || fail "text in the frame-rate corner before Enter ($corner)"

# Enter: the frame-rate text appears in the bottom-left corner.
xdotool key Return
sleep 1.5
import -window root "$work/fps.png"
corner=$(bright_share "$work/fps.png" 120x18+0+462)
above "$corner" 0.03 || fail "no frame-rate text after Enter ($corner)"

# Minimised, the music holds its place; back, it goes on from there.
xdotool windowminimize "$demo"
sleep 3
xwininfo -id "$demo" | grep -q "IsUnMapped" || fail "the window did not minimise"
kill -0 $pid || fail "the program ended while minimised"
xdotool windowactivate "$demo" 2>/dev/null || xdotool windowmap "$demo"
sleep 1.5
# Positions as rows from the start: the last pause and the first "playing" after it. Three
# seconds of play are some 25 rows; what is already queued for the device (a row or two) may
# still be heard after the pause.
rows=$(awk '/^music paused/{p=$5*64+$7; r=""} /^music playing/{if (p != "" && r == "") r=$5*64+$7} END{print p, r}' "$work/run.log")
read -r paused resumed <<<"$rows"
[ -n "$paused" ] || fail "the music was not paused when minimised"
[ -n "$resumed" ] || fail "the music did not go on when the window came back"
[ $((resumed - paused)) -le 3 ] || fail "the music moved from row $paused to row $resumed while minimised"

xdotool key Escape
wait_exit $pid 30
[ -n "$status" ] || fail "Escape did not end the show"
[ "$status" -eq 0 ] || fail "exit status $status"
grep -Eq '^outputrate=[0-9]+$' "$XDG_CONFIG_HOME/kestralune/settings.ini" || fail "the settings were not saved"
echo "e2e show window: ok"
