#!/usr/bin/env bash
# Ctrl-C and SIGTERM stop the capture tool between two frames: SIGINT sent to its whole process
# group (as a terminal's Ctrl-C is, reaching the encoders too) leaves a video that plays, with
# its sound, up to where it stopped; SIGTERM (kill, timeout) leaves a whole WAV. The tool says
# what it kept, exits 130 or 143 and leaves no temporary file. Headless; no display needed.
# Usage: capture_stop_test.sh <kestralune binary> <build dir>
set -euo pipefail
build=$2
capture=$build/tools/capture/kestralune-capture
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
cd "$build"

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.err; do [ -s "$log" ] && { echo "--- ${log##*/}" >&2; cat "$log" >&2; }; done
  exit 1
}

# Starts the capture with ARGS in a process group of its own and waits until it has written
# for a few seconds; sets pid.
start_capture() {  # name, arguments...
  local name=$1
  shift
  setsid "$capture" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  sleep 5
  kill -0 "$pid" 2>/dev/null || fail "$name: the capture ended before the signal"
}

# Waits up to 20 s for the capture to end (a whole show takes minutes); sets status.
wait_capture() {
  status=""
  for _ in $(seq 1 200); do
    if ! kill -0 "$pid" 2>/dev/null; then set +e; wait "$pid"; status=$?; set -e; return 0; fi
    sleep 0.1
  done
  fail "the capture went on after the signal"
}

# --- Ctrl-C on a video ------------------------------------------------------------------------
start_capture video -o "$work/v.mp4"
kill -INT -- -"$pid"
wait_capture
[ "$status" -eq 130 ] || fail "exit status $status after SIGINT, not 130"
grep -q '^kestralune-capture: stopped by SIGINT at [0-9]*:[0-9]*:[0-9]*; written so far: .*v.mp4 (the first [0-9.]* s, [0-9]* frames, with the sound)$' \
  "$work/video.err" || fail "the capture did not say what it kept"
seconds=$(sed -n 's/.*(the first \([0-9.]*\) s, .*/\1/p' "$work/video.err")
frames=$(sed -n 's/.*s, \([0-9]*\) frames, .*/\1/p' "$work/video.err")
[ "$frames" -gt 0 ] || fail "no frame was written"
streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/v.mp4" | tr '\n' ' ')
[ "$streams" = "h264 aac " ] || fail "the video holds '$streams', not a picture and a sound stream"
[ "$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$work/v.mp4")" = "$frames" ] ||
  fail "the video does not hold the $frames frames it says"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/v.mp4")
awk -v a="$duration" -v b="$seconds" 'BEGIN{d=a-b; if (d<0) d=-d; exit !(d < 0.1)}' ||
  fail "the video lasts $duration s, not the $seconds s it says"
ffmpeg -v error -i "$work/v.mp4" -f null - 2>"$work/decode.err" || fail "the video does not decode"
[ ! -s "$work/decode.err" ] || fail "decoding the video reports errors: $(head -3 "$work/decode.err")"

# --- SIGTERM on a video's sound kept as a WAV -------------------------------------------------
# (the sound alone draws nothing and is done within seconds: a video keeps the capture going)
start_capture wav -o "$work/w.mp4" --wav "$work/m.wav"
kill -TERM "$pid"
wait_capture
[ "$status" -eq 143 ] || fail "exit status $status after SIGTERM, not 143"
grep -q "stopped by SIGTERM at .*written so far: .*m.wav (the sound of the first [0-9.]* s)" "$work/wav.err" ||
  fail "the capture did not say what it kept"
seconds=$(sed -n 's/.*(the sound of the first \([0-9.]*\) s).*/\1/p' "$work/wav.err")
length=$(soxi -D "$work/m.wav") || fail "the WAV is not a whole file"
awk -v a="$length" -v b="$seconds" 'BEGIN{d=a-b; if (d<0) d=-d; exit !(a > 1 && d < 0.1)}' ||
  fail "the WAV lasts $length s, not the $seconds s it says"
# The header's sizes match the file: sox reads every sample the file holds.
[ "$(( $(stat -c %s "$work/m.wav") - 44 ))" -eq "$(( $(soxi -s "$work/m.wav") * 4 ))" ] ||
  fail "the WAV header's size does not match its data"

[ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files left: $(ls "$TMPDIR")"
echo "e2e capture stop: ok"
