#!/usr/bin/env bash
# End-to-end: `cmake --install` into a fresh prefix puts the program, the capture and pack tools,
# the data, the desktop entry, the icons, the manual pages and the metainfo in their places, and
# the installed programs find their data when started from another directory.
# Usage: install_test.sh <kestralune binary> <build dir>
set -euo pipefail
build=$(cd "$2" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/kestralune bin/kestralune-capture bin/kestralune-pack share/kestralune/demo.qxd \
         share/applications/kestralune.desktop share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/kestralune.png \
         share/man/man6/kestralune.6.gz share/man/man1/kestralune-{capture,pack}.1.gz \
         share/doc/kestralune/copyright; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
ls "$prefix"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no AppStream metainfo installed"
grep -q '^Exec=kestralune$' "$prefix/share/applications/kestralune.desktop" || fail "desktop entry runs something else"
grep -q '^Icon=kestralune$' "$prefix/share/applications/kestralune.desktop" || fail "desktop entry names another icon"

cd /
"$prefix/bin/kestralune-pack" list "$prefix/share/kestralune/demo.qxd" | grep -q 'sredina.xm' \
  || fail "the installed archive lacks the main module"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$prefix/bin/kestralune-capture" --frame 3 -o "$prefix/still.png" \
  || fail "the installed capture tool did not find its data"
[ -s "$prefix/still.png" ] || fail "no still"
# The program itself: headless, its launcher waits for a click; what matters is that the three
# modules loaded (each missing one would say "Can't load music!").
out=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$prefix/config" \
      timeout 3 "$prefix/bin/kestralune" 2>&1 || true)
if echo "$out" | grep -q "Can't load music"; then fail "the installed program did not find its data: $out"; fi
echo "e2e install: ok"
