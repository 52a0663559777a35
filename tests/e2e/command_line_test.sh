#!/usr/bin/env bash
# End-to-end: the three programs' command lines. --version prints the program's name and the
# build's one version (CMakeLists.txt's project(), as scripts/version reads it) and exits 0; an
# unknown option says "unknown option", names it, gives the usage and exits 2 before anything
# else happens (kestralune opens no launcher, the capture tool renders nothing).
# Usage: command_line_test.sh <kestralune binary> <build dir>
set -uo pipefail
build=$(cd "$2" && pwd)
version=$("$(dirname "$0")/../../scripts/version") || { echo "FAIL: no version" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

declare -A programs=(
  [kestralune]=$1
  [kestralune-capture]=$build/tools/capture/kestralune-capture
  [kestralune-pack]=$build/tools/pack/kestralune-pack
)
# Headless, silent, and stopped after 10 s should a launcher open after all (status 124).
run() {
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    timeout 10 "$@" >"$work/out" 2>"$work/err"
}

for name in "${!programs[@]}"; do
  program=${programs[$name]}
  run "$program" --version
  status=$?
  [ $status -eq 0 ] || fail "$name --version: status $status"
  [ "$(cat "$work/out")" = "$name $version" ] || fail "$name --version printed '$(cat "$work/out")', not '$name $version'"

  # Unknown options: long, long with a value, short.
  for args in "--bogus" "--frobnicate=3" "-q"; do
    run "$program" $args
    status=$?
    [ $status -eq 2 ] || fail "$name $args: status $status, not 2"
    grep -q "^$name: unknown option '$args'$" "$work/err" || fail "$name $args: said '$(cat "$work/err")'"
    grep -q "^usage: $name " "$work/err" || fail "$name $args: no usage on stderr"
    [ ! -s "$work/out" ] || fail "$name $args: wrote to stdout: $(cat "$work/out")"
  done
done

# Options a program does take do not hide an unknown one behind them.
run "${programs[kestralune-capture]}" --at 1:4:0 -o "$work/still.png" --bogus
[ $? -eq 2 ] && [ ! -e "$work/still.png" ] || fail "kestralune-capture rendered despite --bogus"
run "${programs[kestralune]}" stray
[ $? -eq 2 ] && grep -q "^kestralune: unexpected argument 'stray'$" "$work/err" ||
  fail "kestralune stray: said '$(cat "$work/err")'"
# The help lists --version in each program.
for name in "${!programs[@]}"; do
  run "${programs[$name]}" --help
  [ $? -eq 0 ] && grep -q -- "--version" "$work/out" || fail "$name --help: no --version in it"
done

[ $failed = 0 ] || exit 1
echo "e2e command line: ok"
