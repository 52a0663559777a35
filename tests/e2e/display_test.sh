#!/usr/bin/env bash
# End-to-end: the show on a 1280 x 1024 screen (5:4, no 640 x 480 mode) with a window manager.
# Full screen at 640 x 480 fills the screen without the windowed-mode question, the 4:3 frame
# scaled with black bars above and below; Alt+Enter switches to a window and back; "Desktop"
# draws at the screen's own size; a window resized by the window manager redraws at its new
# size; the launcher comes back where it was left; Escape ends every run with status 0 and
# the settings written.
# Usage: display_test.sh <kestralune binary> <build dir>
set -euo pipefail
. "$(dirname "$0")/x11_helpers.sh"
e2e_under_xvfb 1280x1024x24 "$@"

e2e_begin "$@"
export SDL_AUDIODRIVER=dummy KESTRALUNE_TRACE=1
settings=$XDG_CONFIG_HOME/kestralune/settings.ini

# Mean brightness (0..1) of a region WxH+X+Y of a screenshot.
mean_of() { convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:mean]" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN{d=a-b; if (d<0) d=-d; exit !(d <= t)}'; }
# Width, height and top-left corner of the bright part of a picture.
bright_box() { convert "$1" -colorspace gray -threshold 35% -trim -format '%w %h %X %Y' info: | tr -d '+'; }
geometry_of() {
  xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print w"x"h"+"x"+"y}'
}
# Waits up to SECONDS for a line of the program's log to match.
wait_log() {  # pattern, seconds
  for _ in $(seq 1 $(( $2 * 10 ))); do
    grep -Eq "$1" "$work/run.log" && return 0
    sleep 0.1
  done
  return 1
}
# Starts the program and waits for the launcher; sets pid and launcher.
start_program() {
  "$program" >"$work/run.log" 2>&1 &
  pid=$!
  launcher=$(wait_window "rUN DeMO Configuration" 30) || fail "the launcher did not appear"
  sleep 1
}
escape_and_check() {  # window
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Escape
  wait_exit $pid 30
  [ -n "$status" ] || fail "Escape did not end the show"
  [ "$status" -eq 0 ] || fail "exit status $status"
  grep -Eq '^xpos=-?[0-9]+$' "$settings" || fail "the settings were not saved"
}

start_window_manager

# --- Full screen at 640 x 480: no question, the whole screen, bars, Alt+Enter -------------
start_program
click_du "$launcher" 316 81   # "Run DEMO" at (290, 73, 53, 17); "Full screen" is checked
demo=$(wait_window "KESTRALUNE" 60) || fail "the KESTRALUNE window did not appear"
if wait_window "Vexo GL" 2 >/dev/null; then fail "the windowed-mode question came in full screen"; fi
wait_log '^frame 640x480 in a 1280x1024 drawable, full screen' 20 || fail "the frame is not 640 x 480 scaled to the screen"
[ "$(geometry_of "$demo")" = "1280x1024+0+0" ] || fail "the full-screen window is $(geometry_of "$demo")"
# The 4:3 frame scaled to 1280 x 960 leaves 32-pixel bars above and below. Once the bee's
# island is up (some ten seconds in), the frame is bright and the bars stay black.
sleep 12
import -window root "$work/full.png"
above "$(mean_of "$work/full.png" 1280x900+0+62)" 0.05 || fail "the scaled frame is black"
above 0.002 "$(mean_of "$work/full.png" 1280x30+0+0)" || fail "the top bar is not black"
above 0.002 "$(mean_of "$work/full.png" 1280x30+0+994)" || fail "the bottom bar is not black"

xdotool windowfocus --sync "$demo" 2>/dev/null || true
xdotool key alt+Return
wait_log 'windowed$' 10 || fail "Alt+Enter did not switch to a window"
sleep 1.5
[ "$(geometry_of "$demo")" != "1280x1024+0+0" ] || fail "the window still covers the screen after Alt+Enter"
xdotool windowfocus --sync "$demo" 2>/dev/null || true
xdotool key alt+Return
sleep 1.5
[ "$(tail -n 20 "$work/run.log" | grep -c 'full screen$')" -ge 1 ] || fail "the second Alt+Enter did not go back to full screen"
[ "$(geometry_of "$demo")" = "1280x1024+0+0" ] || fail "back in full screen the window is $(geometry_of "$demo")"
escape_and_check "$demo"
first_x=$(awk -F= '/^xpos=/{print $2}' "$settings")
first_y=$(awk -F= '/^ypos=/{print $2}' "$settings")

# --- "Desktop": the screen's own size, drawn straight into the window ---------------------
start_program
# The display list at (210, 50, 183): its entries open below it, 17 pixels each; "Desktop"
# is the fifth.
click_du "$launcher" 300 54
sleep 0.6
click_px "$launcher" 400 $(( 81 + 17 + 6 + 4 * 17 + 8 ))
sleep 0.5
click_du "$launcher" 316 81
demo=$(wait_window "KESTRALUNE" 60) || fail "the KESTRALUNE window did not appear with Desktop"
wait_log '^frame 1280x1024 in a 1280x1024 drawable, full screen' 20 || fail "Desktop did not draw at the screen's size"
escape_and_check "$demo"
# The launcher came back where it was left, to the pixel.
x=$(awk -F= '/^xpos=/{print $2}' "$settings")
y=$(awk -F= '/^ypos=/{print $2}' "$settings")
[ "$x,$y" = "$first_x,$first_y" ] || fail "the launcher moved from $first_x,$first_y to $x,$y between two starts"

# --- A window the window manager resizes ----------------------------------------------------
start_program
click_du "$launcher" 232 17   # "Full screen" off, at (209, 14, 47, 6)
sleep 0.3
click_du "$launcher" 316 81
demo=$(wait_window "KESTRALUNE" 60) || fail "the KESTRALUNE window did not appear windowed"
wait_log '^frame 640x480 in a 640x480 drawable, windowed' 20 || fail "the window's frame is not 640 x 480"
sleep 8
import -window "$demo" "$work/narrow.png"
xdotool windowsize "$demo" 1000 500
wait_log '^frame 1000x500 in a 1000x500 drawable, windowed' 10 || fail "the frame did not follow the resized window"
sleep 1
import -window "$demo" "$work/wide.png"
[ "$(identify -format '%wx%h' "$work/wide.png")" = "1000x500" ] || fail "the window is $(identify -format '%wx%h' "$work/wide.png")"
# The intro's logo, before and after: the same proportions, centred, and as tall relative to
# the window's height (the 4:3 picture stays whole; the wider window shows more at the sides).
read -r w1 h1 x1 y1 <<<"$(bright_box "$work/narrow.png")"
read -r w2 h2 x2 y2 <<<"$(bright_box "$work/wide.png")"
[ "$w1" -gt 100 ] && [ "$w2" -gt 100 ] || fail "no logo to measure (${w1}x$h1, ${w2}x$h2)"
near "$(awk -v a="$w1" -v b="$h1" -v c="$w2" -v d="$h2" 'BEGIN{print (c/d)/(a/b)}')" 1 0.05 ||
  fail "the logo changed shape: ${w1}x$h1 in 640x480, ${w2}x$h2 in 1000x500"
near "$(awk -v a="$h1" -v c="$h2" 'BEGIN{print (c/500)/(a/480)}')" 1 0.05 || fail "the logo's height did not follow the window's"
near "$(awk -v w="$w2" -v x="$x2" 'BEGIN{print x + w/2}')" 500 12 || fail "the logo is not centred in the wider window"
kill -0 $pid || fail "the program ended after the resize"
escape_and_check "$demo"
echo "e2e display: ok"
