#!/usr/bin/env bash
# The Debian package as a user meets it: `apt-get install ./dist/kestralune_<version>_<arch>.deb`
# (scripts/package makes it) pulls in its dependencies; from a folder elsewhere the programs
# answer, the capture tool renders a real still from the installed data, the desktop entry's
# Exec and Icon resolve, man finds the pages; `apt-get purge` then leaves none of the package's
# files behind. It installs and purges for real, as root, so it runs only when asked:
# KESTRALUNE_PACKAGE_TEST=1 (CI sets it); otherwise it is skipped (status 77).
# Usage: installed_test.sh <build dir>
set -uo pipefail
[ "${KESTRALUNE_PACKAGE_TEST:-}" = 1 ] || { echo "skipped: set KESTRALUNE_PACKAGE_TEST=1 to install for real"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "FAIL: installing the package needs root" >&2; exit 1; }
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
version=$("$source_dir/scripts/version")
deb=$source_dir/dist/kestralune_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $deb (scripts/package makes it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -q -o DPkg::Lock::Timeout=300)
# The show is a game, in /usr/games: on the PATH Debian gives a user's session.
export PATH=$PATH:/usr/games

# The control fields a user's apt reads: dependencies found by dpkg-shlibdeps, the
# recommendations, the section.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libopenmpt0 libglu1-mesa libc6; do
  grep -Eq "(^|, )$lib( |,|\$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "ffmpeg, libdecor-0-plugin-1-cairo" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section: $(dpkg-deb -f "$deb" Section)"

"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; echo "FAIL: apt-get install" >&2; exit 1; }
dpkg -L kestralune >"$work/files"

mkdir "$work/elsewhere" && cd "$work/elsewhere"
[ "$(command -v kestralune)" = /usr/games/kestralune ] || fail "kestralune is not /usr/games/kestralune: $(command -v kestralune)"
[ "$(command -v kestralune-capture)" = /usr/bin/kestralune-capture ] || fail "kestralune-capture is not in /usr/bin"
kestralune --help | grep -q '^usage: kestralune ' || fail "kestralune --help"
[ "$(kestralune --version)" = "kestralune $version" ] || fail "kestralune --version: $(kestralune --version)"

# A still from the installed data (nothing here to find): the island at 1:4:0, 640 x 480,
# and not one flat colour; the build tree renders the same frame from its own data, bit for bit.
kestralune-capture --at 1:4:0 -o still.png 2>"$work/capture.log" || fail "kestralune-capture: $(cat "$work/capture.log")"
[ ! -e demo.qxd ] || fail "the capture left a demo.qxd here"
info=$(identify -format '%m %w %h %[fx:standard_deviation]' still.png 2>&1)
read -r format width height spread <<<"$info"
[ "$format $width $height" = "PNG 640 480" ] || fail "still: $info"
awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.05) }' || fail "the still is nearly one colour: $info"
if [ -x "$build/tools/capture/kestralune-capture" ]; then
  "$build/tools/capture/kestralune-capture" --data "$build" --at 1:4:0 -o "$work/built.png" 2>/dev/null &&
    cmp -s still.png "$work/built.png" || fail "the installed still differs from the build tree's"
fi

# The menu entry: its Exec runs the installed program, its Icon is one the package holds.
entry=/usr/share/applications/kestralune.desktop
grep -qx "$entry" "$work/files" || fail "no $entry in the package"
out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate $entry: $out"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
program=$(command -v "${exec_line%% *}") && grep -qx "$program" "$work/files" ||
  fail "Exec=$exec_line does not resolve to the package's program"
icon=$(sed -n 's/^Icon=//p' "$entry")
grep -qx "/usr/share/icons/hicolor/48x48/apps/$icon.png" "$work/files" || fail "Icon=$icon is not in the package"
[ "$(man -w kestralune-capture)" = /usr/share/man/man1/kestralune-capture.1.gz ] || fail "man -w kestralune-capture: $(man -w kestralune-capture 2>&1)"
[ "$(man -w 6 kestralune)" = /usr/share/man/man6/kestralune.6.gz ] || fail "man -w 6 kestralune: $(man -w 6 kestralune 2>&1)"

cd /
"${apt[@]}" purge kestralune >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge"; }
dpkg -s kestralune >/dev/null 2>&1 && fail "kestralune is still known to dpkg after the purge"
# Every file is gone; a folder stays only when another package has it too.
left=0
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg -S "$path" >/dev/null 2>&1 && continue
  fi
  [ -e "$path" ] || [ -L "$path" ] || continue
  fail "left after the purge: $path"
  left=$((left + 1))
done <"$work/files"
echo "package: $(wc -l <"$work/files") paths installed, $left left after the purge"

[ $failed = 0 ] || exit 1
echo "package installed: ok"
