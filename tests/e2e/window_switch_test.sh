#!/usr/bin/env bash
# End-to-end: Alt+Enter out of a full-screen start on a 1920 x 1080 screen with a window
# manager. The window that comes out has the chosen mode's client size (640 x 480), is centred
# on the screen and lies wholly on it, title bar included; back in full screen it covers the
# screen; resized and sent to full screen again, it comes back at its last windowed size. The
# show window carries the same bee icon as the launcher.
# Usage: window_switch_test.sh <kestralune binary> <build dir>
set -euo pipefail
. "$(dirname "$0")/x11_helpers.sh"
e2e_under_xvfb 1920x1080x24 "$@"

e2e_begin "$@"
export SDL_AUDIODRIVER=dummy KESTRALUNE_TRACE=1

client_of() {  # window -> WxH+X+Y of its client area
  xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print w"x"h"+"x"+"y}'
}
frame_of() {  # window -> W H X Y of its frame, decorations included
  xwininfo -frame -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print w, h, x, y}'
}
wait_log() {  # pattern, seconds: waits for a line of the program's log
  for _ in $(seq 1 $(( $2 * 10 ))); do
    grep -Eq "$1" "$work/run.log" && return 0
    sleep 0.1
  done
  return 1
}
switch() {  # window: Alt+Enter, then a moment for the window manager
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key alt+Return
  sleep 2
}
# The window is WxH, and its frame lies wholly on the screen, centred within 40 pixels (the
# title bar sits above the client, the panel-less screen is all usable).
expect_window() {  # window, WxH, what
  local client w h x y
  client=$(client_of "$1")
  [ "${client%%+*}" = "$2" ] || fail "$3: the window is $client, not $2"
  read -r w h x y <<<"$(frame_of "$1")"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ] ||
    fail "$3: the frame ${w}x$h+$x+$y does not lie wholly on the 1920 x 1080 screen"
  [ $(( (x + w / 2 - 960) ** 2 )) -le 1600 ] && [ $(( (y + h / 2 - 540) ** 2 )) -le 1600 ] ||
    fail "$3: the frame ${w}x$h+$x+$y is not centred on the screen"
}

start_window_manager
"$program" >"$work/run.log" 2>&1 &
pid=$!
launcher=$(wait_window "rUN DeMO Configuration" 30) || fail "the launcher did not appear"
sleep 1
launcher_icon=$(xprop -id "$launcher" _NET_WM_ICON)
xdotool mousemove --window "$launcher" 474 131   # "Run DEMO" at (290, 73, 53, 17); full screen, 640 x 480
sleep 0.4
xdotool click 1
demo=$(wait_window "KESTRALUNE" 60) || fail "the KESTRALUNE window did not appear"
wait_log '^frame 640x480 in a 1920x1080 drawable, full screen' 20 || fail "the show did not start full screen"
sleep 1
show_icon=$(xprop -id "$demo" _NET_WM_ICON)
case "$launcher_icon" in *"Icon (32 x 32)"*) ;; *) fail "the launcher has no 32 x 32 icon: ${launcher_icon:0:80}" ;; esac
[ "${show_icon#*=}" = "${launcher_icon#*=}" ] || fail "the show window's icon is not the launcher's: ${show_icon:0:80}"

switch "$demo"
wait_log 'windowed$' 10 || fail "Alt+Enter did not switch to a window"
expect_window "$demo" 640x480 "out of full screen"

switch "$demo"
[ "$(client_of "$demo")" = "1920x1080+0+0" ] || fail "back in full screen the window is $(client_of "$demo")"

switch "$demo"
expect_window "$demo" 640x480 "out of full screen a second time"
xdotool windowsize "$demo" 900 600
sleep 1.5
switch "$demo"
switch "$demo"
expect_window "$demo" 900x600 "out of full screen after a resize"

kill -0 $pid || fail "the program ended during the switches"
xdotool windowfocus --sync "$demo" 2>/dev/null || true
xdotool key Escape
wait_exit $pid 30
[ -n "$status" ] || fail "Escape did not end the show"
[ "$status" -eq 0 ] || fail "exit status $status"
echo "e2e window switch: ok"
