#!/usr/bin/env bash
# The installed Korvex on its own: started from the staged prefix with a fresh home, it
# reads its English language file from that prefix, runs on our libraries from that
# prefix with the demo camera, and shuts down cleanly on SIGTERM.
set -euo pipefail
stage=$1 bindir=$2 libdir=$3 datadir=$4

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../support/korvex-run.sh"

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export QT_QPA_PLATFORM=offscreen
export KORVEX_WIFI_ADDRESS="${KORVEX_WIFI_ADDRESS:-127.0.0.1:9}"
export KORVEX_DEMO_CAMERAS=1
unset LD_LIBRARY_PATH
settings="$HOME/Documents/Korvex/Setting.ini"
mkdir -p "$(dirname "$settings")"
printf '[General]\nLanguage=English\n' >"$settings"

# Watch the installed language folder, so a read of the build tree's copy cannot pass.
g11n="$stage$datadir/korvex/g11n"
inotifywait -m -e close_nowrite --format '%f' "$g11n" >"$work/reads" 2>"$work/inotify.log" &
inotify=$!
pids+=("$inotify")
wait_until 'grep -q "Watches established" "$work/inotify.log" || ! alive $inotify' || true
grep -q "Watches established" "$work/inotify.log" || fail "cannot watch $g11n: $(cat "$work/inotify.log")"

"$stage$bindir/korvex" >"$work/korvex.log" 2>&1 &
korvex=$!
pids+=("$korvex")

wait_until 'grep -qx en.xml "$work/reads" || ! alive $korvex' || fail "en.xml was never read from $g11n"
alive "$korvex" || fail "Korvex ended before it was asked to"
grep -qx en.xml "$work/reads" || fail "en.xml was never read from $g11n"

# Our libraries come from the installed prefix, found through the program's own rpath.
for soname in libuvcbridge.so.1 libzelcam.so.1 libTavraWCam.so.1; do
  installed=$(realpath "$stage$libdir/$soname")
  grep -q " $installed\$" "/proc/$korvex/maps" || fail "$soname not loaded from $installed"
done

kill -TERM "$korvex"
wait_until '! alive $korvex' || fail "Korvex still runs after SIGTERM"
status=0
wait "$korvex" || status=$?
[ "$status" -eq 0 ] || fail "Korvex exited with status $status after SIGTERM"

# Closing with a live view stores the open camera's parameters: the demo camera was open.
grep -q '^ResolutionIndex=' "$settings" || fail "no camera parameters in $settings"
grep -qx 'Language=English' "$settings" || fail "the language setting was lost"
echo "installed Korvex read $g11n/en.xml and ended cleanly"
