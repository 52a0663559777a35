#!/usr/bin/env bash
# End-to-end: with no usable sound device the launcher says so in the sound library's error box
# (caption "FSOUND") as it opens, and once the box is dismissed the program closes normally:
# status 0, settings saved, no show window.
# Usage: no_sound_test.sh <kestralune binary> <build dir>
set -euo pipefail
if [ -z "${KESTRALUNE_E2E_INNER:-}" ]; then
  export KESTRALUNE_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 640x480x24" bash "$0" "$@"
fi

program=$1
build=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=no-such-device
unset SDL_VIDEODRIVER
cd "$build"

fail() { echo "FAIL: $*" >&2; [ -f "$work/run.log" ] && cat "$work/run.log" >&2; exit 1; }

wait_window() {  # name, seconds -> window id
  local id=""
  for _ in $(seq 1 $(( $2 * 10 ))); do
    id=$(xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" 'index($0, name) {print $1; exit}' || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

openbox >"$work/wm.log" 2>&1 &
sleep 1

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

status=""
for _ in $(seq 1 150); do
  if ! kill -0 $pid 2>/dev/null; then set +e; wait $pid; status=$?; set -e; break; fi
  sleep 0.1
done
[ -n "$status" ] || fail "the program did not close after the sound error"
[ "$status" -eq 0 ] || fail "exit status $status"
if grep -q "KESTRALUNE" <(xwininfo -root -tree 2>/dev/null); then fail "a show window opened"; fi
grep -Eq '^outputrate=[0-9]+$' "$XDG_CONFIG_HOME/kestralune/settings.ini" || fail "the settings were not saved"
echo "e2e no sound: ok"
