# Shared by the end-to-end scripts that drive the program under Xvfb; sourced, not run.
# e2e_under_xvfb SCREEN "$@" re-runs the calling script against a new Xvfb server of that screen
# geometry (WxHxDEPTH); the second time through it returns and the script goes on.
# The server picks its own free display number and reports it once it accepts clients
# (-displayfd), so back-to-back runs never race for a number or a socket still being torn down.
# NOTE: -noreset: by default the server resets itself whenever its last client leaves (the
# program exiting, or the short xwininfo probes between runs), and a client that connects
# during the reset is refused ("the X11 display does not answer").

e2e_under_xvfb() {  # screen, script arguments...
  [ -n "${KESTRALUNE_E2E_INNER:-}" ] && return 0
  local screen=$1
  shift
  local dir number="" server status
  dir=$(mktemp -d)
  # NOTE: made before the server starts: the background job opens its own redirection only once
  # it runs, and the first reading below may come sooner.
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  server=$!
  for _ in $(seq 1 300); do
    number=$(tr -dc 0-9 <"$dir/display")
    [ -n "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    echo "FAIL: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    kill "$server" 2>/dev/null || true
    rm -rf "$dir"
    exit 1
  fi
  set +e
  KESTRALUNE_E2E_INNER=1 DISPLAY=":$number" bash "$0" "$@"
  status=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
  exit "$status"
}

# The usual start of a script: program and build from its arguments, a scratch folder removed
# (and every background job stopped) at exit, the settings file inside it, a real X display,
# and the build folder as the working directory (the program finds demo.qxd there).
e2e_begin() {  # program, build
  program=$1
  build=$2
  work=$(mktemp -d)
  trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
  export XDG_CONFIG_HOME=$work/config
  unset SDL_VIDEODRIVER
  cd "$build"
}

# Prints the failure, every log of the scratch folder (the program's runs, the window manager)
# and the program's processes still alive, then exits.
fail() {
  echo "FAIL: $*" >&2
  local log
  if [ -n "${work:-}" ]; then
    for log in "$work"/*.log; do
      [ -s "$log" ] && { echo "--- ${log##*/}" >&2; cat "$log" >&2; }
    done
  fi
  pgrep -a kestralune >&2 || true
  exit 1
}

# Clicks at X,Y pixels of a window, as a hand does: move, a pause, press, release.
click_px() {  # window, x, y
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.4
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}

# Clicks a launcher control at X,Y given in dialog units (1.5 x 1.625 pixels each).
click_du() {  # window, x, y
  click_px "$1" "$(awk "BEGIN{printf \"%d\", $2 * 1.5}")" "$(awk "BEGIN{printf \"%d\", $3 * 1.625}")"
}

wait_window() {  # name, seconds -> window id
  local id=""
  for _ in $(seq 1 $(( $2 * 10 ))); do
    # xwininfo sees every named window, message boxes included (xdotool misses those).
    id=$(xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" 'index($0, name) {print $1; exit}' || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# A window manager, so windows can be minimised and message boxes get focus as on a desktop.
start_window_manager() {
  openbox >"$work/wm.log" 2>&1 &
  sleep 1
}

# Waits up to SECONDS for the program PID to end; sets `status` to its exit status, or to ""
# if it is still running.
wait_exit() {  # pid, seconds
  status=""
  for _ in $(seq 1 $(( $2 * 10 ))); do
    if ! kill -0 "$1" 2>/dev/null; then set +e; wait "$1"; status=$?; set -e; return 0; fi
    sleep 0.1
  done
}
