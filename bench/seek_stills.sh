#!/usr/bin/env bash
# What a still costs by where it stands in the show, and what a segment costs: one run, the
# cases taken in turn ROUNDS times so that the machine's changing speed falls on all alike, the
# median wall time of each reported against a still near the start.
# Usage: bench/seek_stills.sh [BUILD_DIR] [ROUNDS] [MODE]   (defaults: build 5 640x480x32)
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
mode=${3:-640x480x32}
capture=$build/tools/capture/kestralune-capture
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cases=("--at 1:0:8" "--at 1:12:0" "--at 2:5:20" "--at 3:4:0" "--from 1:0:8 --to 1:1:8"
       "--from 2:5:0 --to 2:6:0" "--from 3:2:0 --to 3:3:0")
declare -A times
for ((r = 0; r < rounds; ++r)); do
  for c in "${cases[@]}"; do
    # shellcheck disable=SC2086
    if [[ $c == --at* ]]; then args="$c -o $out/still.png"; else args="$c -o $out/part.mp4"; fi
    start=$(date +%s.%N)
    # shellcheck disable=SC2086
    "$capture" $args --mode "$mode" >/dev/null 2>&1
    end=$(date +%s.%N)
    times[$c]+="$(echo "$end - $start" | bc) "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
base=$(echo "${times[${cases[0]}]}" | median)
printf '%-28s %10s %8s\n' "case ($mode, $rounds rounds)" "median s" "ratio"
for c in "${cases[@]}"; do
  m=$(echo "${times[$c]}" | median)
  printf '%-28s %10.2f %8.1f\n' "$c" "$m" "$(echo "$m / $base" | bc -l)"
done
