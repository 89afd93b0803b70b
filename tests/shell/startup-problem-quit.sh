#!/usr/bin/env bash
# Korvex started over a broken language file reports the problem once its window is up,
# in a way that does not hold a SIGTERM back: it ends cleanly and at once.
set -euo pipefail
korvex=$1 scratch=$2

mkdir -p "$scratch"
work=$(mktemp -d "$scratch/startup-problem.XXXXXX")
pid=
cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../support/korvex-run.sh"

# The program finds its language files beside its own folder: a link to it in a prefix
# of our own reads ours (a copy where the file system has no hard links).
mkdir -p "$work/bin" "$work/share/korvex/g11n"
ln "$korvex" "$work/bin/korvex" 2>/dev/null || cp "$korvex" "$work/bin/korvex"
{
  printf '<language>'
  for _ in $(seq 300); do printf '<a>'; done
} >"$work/share/korvex/g11n/en.xml"

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export QT_QPA_PLATFORM=offscreen
export KORVEX_WIFI_ADDRESS="${KORVEX_WIFI_ADDRESS:-127.0.0.1:9}"
export KORVEX_DEMO_CAMERAS=0
mkdir -p "$HOME/Documents/Korvex"
printf '[General]\nLanguage=English\n' >"$HOME/Documents/Korvex/Setting.ini"

"$work/bin/korvex" >"$work/korvex.log" 2>&1 &
pid=$!

wait_until 'grep -q "nested too deeply" "$work/korvex.log" || ! alive $pid' || fail "the problem was never reported"
alive "$pid" || fail "Korvex ended before it was asked to"
sleep 0.5 # the report is on screen

kill -TERM "$pid"
wait_until '! alive $pid' || fail "Korvex still runs after SIGTERM"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "Korvex exited with status $status after SIGTERM"
echo "Korvex reported the broken language file and ended on SIGTERM"
