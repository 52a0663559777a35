#!/usr/bin/env bash
# End-to-end: the real program under Xvfb with the dummy audio driver. The launcher appears;
# "Run DEMO" opens the KESTRALUNE window full screen without the windowed-mode question (the
# screen has no 640 x 480 mode, and none is needed: the frame is scaled to it); Escape ends the
# process with status 0 and the settings file holds the seven values. The two check boxes are
# drawn as a dialog's: a white box in a sunken frame each, apart. A second run: "Exit" ends it
# without opening the GL window.
# Usage: launcher_test.sh <kestralune binary> <build dir>
set -euo pipefail
. "$(dirname "$0")/x11_helpers.sh"
e2e_under_xvfb 1280x1024x24 "$@"

e2e_begin "$@"
export SDL_AUDIODRIVER=dummy

# The colour of pixel X,Y of a picture, as #RRGGBB.
pixel_of() {  # picture, x, y
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk 'NR == 2 {print $3}'
}

# --- Run DEMO, the fallback question, Escape ---------------------------------------------
"$program" >"$work/run.log" 2>&1 &
pid=$!
launcher=$(wait_window "rUN DeMO Configuration" 30) || fail "the launcher did not appear"
sleep 1

# The check boxes: "Full screen" (209, 14, 47, 6) and "Limit FPS" (209, 24, 45, 10), each a
# 13-pixel box centred on its control's height at x = 313: its top and left edges are a grey
# and a dark line, its bottom and right ones a white line, and window colour lies between them.
import -window "$launcher" "$work/launcher.png"
face=$(pixel_of "$work/launcher.png" 305 30)
for top in 21 40; do
  [ "$(pixel_of "$work/launcher.png" 313 $((top + 6)))" = "#808080" ] || fail "no grey left edge on the box at y $top"
  [ "$(pixel_of "$work/launcher.png" 314 $((top + 6)))" = "#404040" ] || fail "no dark inner left edge on the box at y $top"
  [ "$(pixel_of "$work/launcher.png" 319 "$top")" = "#808080" ] || fail "no grey top edge on the box at y $top"
  [ "$(pixel_of "$work/launcher.png" 325 $((top + 6)))" = "#FFFFFF" ] || fail "no light right edge on the box at y $top"
  [ "$(pixel_of "$work/launcher.png" 319 $((top + 12)))" = "#FFFFFF" ] || fail "no light bottom edge on the box at y $top"
done
[ "$(pixel_of "$work/launcher.png" 319 46)" = "#FFFFFF" ] || fail "the unchecked box is not white inside"
[ "$(pixel_of "$work/launcher.png" 319 37)" = "$face" ] || fail "the two check boxes touch"
click_du "$launcher" 316 81   # "Run DEMO" at (290, 73, 53, 17)
demo=$(wait_window "KESTRALUNE" 60) || fail "the KESTRALUNE window did not appear"
if wait_window "Vexo GL" 2 >/dev/null; then fail "the windowed-mode question came although full screen needs no mode"; fi
sleep 2
kill -0 $pid || fail "the demo ended by itself"
xdotool windowfocus --sync "$demo" 2>/dev/null || true
sleep 0.3
xdotool key Escape
wait_exit $pid 30
[ -n "$status" ] || fail "Escape did not end the demo"
[ "$status" -eq 0 ] || fail "exit status $status"
settings=$XDG_CONFIG_HOME/kestralune/settings.ini
[ -f "$settings" ] || fail "no settings file"
for key in xpos ypos output driver mixer mulaw outputrate; do
  grep -Eq "^$key=-?[0-9]+\$" "$settings" || fail "settings file lacks $key"
done
grep -q '^outputrate=44100$' "$settings" || fail "unexpected rate"

# --- Exit -----------------------------------------------------------------------------------
rm -f "$settings"
"$program" >"$work/exit.log" 2>&1 &
pid=$!
launcher=$(wait_window "rUN DeMO Configuration" 30) || fail "the launcher did not appear again"
sleep 1
click_du "$launcher" 371 81   # "Exit" at (346, 73, 50, 17)
if wait_window "KESTRALUNE" 2 >/dev/null; then fail "the GL window opened on Exit"; fi
wait_exit $pid 20
[ -n "$status" ] || fail "Exit did not end the program"
[ "$status" -eq 0 ] || fail "exit status $status after Exit"
[ -f "$settings" ] || fail "Exit did not save the settings"
echo "e2e launcher: ok"
