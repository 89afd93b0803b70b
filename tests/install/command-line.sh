#!/usr/bin/env bash
# The installed command answers --help and --version on standard output and exits 0
# without any display, where opening a window would abort; an unknown option is refused.
set -euo pipefail
korvex=$1 version=$2

fail() { echo "FAIL: $*"; exit 1; }

# No display of any kind, as in a text console or a package build.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$korvex" "$@" 2>"$errors"; }
work=$(mktemp -d)
errors="$work/errors"
trap 'rm -rf "$work"' EXIT

for option in --version -v; do
  status=0
  out=$(run "$option") || status=$?
  [ "$status" -eq 0 ] || fail "korvex $option exited with $status: $(cat "$errors")"
  [ "$out" = "Korvex $version" ] || fail "korvex $option printed '$out', not 'Korvex $version'"
done

for option in --help -h; do
  status=0
  out=$(run "$option") || status=$?
  [ "$status" -eq 0 ] || fail "korvex $option exited with $status: $(cat "$errors")"
  grep -q '^Usage: [^ ]*korvex \[options\]' <<<"$out" || fail "korvex $option shows no usage line: $out"
  grep -q -- '--version' <<<"$out" || fail "korvex $option does not list --version: $out"
done

# Qt's own options stay Qt's: with the offscreen platform an unknown option of ours is
# refused once the application exists, with status 1 and a hint on standard error.
status=0
HOME="$work" XDG_CONFIG_HOME="$work/.config" QT_QPA_PLATFORM=offscreen KORVEX_DEMO_CAMERAS=0 KORVEX_WIFI_ADDRESS=127.0.0.1:9 \
  "$korvex" -platform offscreen --no-such-option >/dev/null 2>"$errors" || status=$?
[ "$status" -eq 1 ] || fail "an unknown option gave status $status"
grep -q 'no-such-option' "$errors" || fail "the refusal does not name the option: $(cat "$errors")"
echo "korvex answers --help and --version without a display"
