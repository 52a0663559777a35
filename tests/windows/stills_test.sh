#!/usr/bin/env bash
# The Windows capture tool under Wine draws the same frames as the native one: stills at three
# positions in different sections (the island, the stretched morph, the red landscape of the
# second song), compared with ImageMagick, PSNR at least 40 dB (the same Mesa draws both).
# Usage: stills_test.sh <build-win dir> <native build dir>   (WINEPREFIX set by tests/windows/run)
set -euo pipefail
. "$(dirname "$0")/../e2e/x11_helpers.sh"
e2e_under_xvfb 1024x768x24 "$@"

build=$(realpath "$1")
native=$(realpath "$2")
out=$build/test-results
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
failed=0
for at in 1:4:0 1:13:0 2:1:8; do
  name=${at//:/-}
  (cd "$native" && SDL_VIDEODRIVER=offscreen tools/capture/kestralune-capture --at "$at" -o "$out/native-$name.png") ||
    { echo "FAIL: the native still at $at" >&2; failed=1; continue; }
  (cd "$build" && wine ./kestralune-capture.exe --at "$at" -o "test-results/windows-$name.png") ||
    { echo "FAIL: the Windows still at $at" >&2; failed=1; continue; }
  psnr=$(compare -metric PSNR "$out/native-$name.png" "$out/windows-$name.png" null: 2>&1 || true)
  echo "stills: $at PSNR $psnr dB"
  case "$psnr" in
    inf) ;;
    *[!0-9.]*|"") echo "FAIL: cannot compare the stills at $at: $psnr" >&2; failed=1 ;;
    *) awk -v p="$psnr" 'BEGIN{exit !(p >= 40)}' || { echo "FAIL: the stills at $at differ (PSNR $psnr dB)" >&2; failed=1; } ;;
  esac
done
exit $failed
