#!/usr/bin/env bash
# The files a desktop reads, as the build makes them: the manual pages format without a warning
# from man, the desktop entry passes desktop-file-validate, the AppStream metainfo passes
# appstreamcli (offline), and each hicolor icon is a PNG of its size with the bee on a
# transparent ground. Any validator output at all fails the test.
# Usage: metadata_test.sh <build dir>
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
packaging=$(cd "$1/packaging" && pwd) || { echo "FAIL: no packaging/ in $1" >&2; exit 1; }
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

pages=("$packaging"/man/*.gz)
[ ${#pages[@]} -eq 3 ] || fail "expected three manual pages, found: ${pages[*]}"
for page in "${pages[@]}"; do
  # As lintian formats them: any message from groff is a fault.
  out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man --warnings $(basename "$page"): $out"
done

out=$(desktop-file-validate "$source_dir/packaging/kestralune.desktop" 2>&1) && [ -z "$out" ] ||
  fail "desktop-file-validate: $out"

metainfo=("$packaging"/*.metainfo.xml)
out=$(appstreamcli validate --no-net --pedantic "${metainfo[@]}" 2>&1) ||
  fail "appstreamcli validate: $out"
echo "$out" | grep -Eq '^[EWI]:' && fail "appstreamcli validate has remarks: $out"

for size in 32 48 64 128 256; do
  icon=$packaging/icons/hicolor/${size}x$size/apps/kestralune.png
  info=$(identify -format '%m %w %h %A' "$icon" 2>&1)
  [[ "$info" =~ ^PNG\ $size\ $size\ (True|Blend)$ ]] || fail "$icon: $info"
  # Neither empty nor a filled square: the bee covers some of the ground and leaves some.
  cover=$(convert "$icon" -alpha extract -format '%[fx:mean]' info:)
  awk -v c="$cover" 'BEGIN { exit !(c > 0.2 && c < 0.8) }' || fail "$icon: alpha covers $cover of it"
done

[ $failed = 0 ] || exit 1
echo "package metadata: ok"
