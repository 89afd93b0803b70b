#!/usr/bin/env bash
# What a staged install must hold: the program (and no test tool), our libraries under
# their sonames in their own folder, the language files, the header of each library, the
# menu entry with an icon at every theme size, and the udev rule.
set -euo pipefail
stage=$1 bindir=$2 libdir=$3 datadir=$4 includedir=$5 udevrule=$6

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_file() { [ -f "$1" ] || fail "missing $1"; }

expect_file "$stage$bindir/korvex"
# Test tools run from the build tree; installed, they would be commands of the system.
installed_programs=$(ls "$stage$bindir")
[ "$installed_programs" = korvex ] || fail "$bindir holds more than korvex: $installed_programs"

# The program loads each library by its soname, so that name must exist and be the one
# the library declares.
for soname in libuvcbridge.so.1 libzelcam.so.1 libTavraWCam.so.1; do
  lib="$stage$libdir/$soname"
  if [ ! -e "$lib" ]; then
    fail "missing $lib"
    continue
  fi
  declared=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
  [ "$declared" = "$soname" ] || fail "$lib declares soname '$declared'"
done

for lang in en zh fr de es it; do
  expect_file "$stage$datadir/korvex/g11n/$lang.xml"
done

expect_file "$stage$includedir/uvcbridge/UVCCamera.h"
expect_file "$stage$includedir/zelcam.h"
expect_file "$stage$includedir/tavrawcam.h"

desktop="$stage$datadir/applications/org.korvex.Korvex.desktop"
expect_file "$desktop"
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$stage$bindir/$exec_name" ] || fail "the entry starts '$exec_name', which is not in $bindir"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  # The theme looks an icon up by the size folder, so each PNG must really be that size.
  for size in 32 64 128 256; do
    png="$stage$datadir/icons/hicolor/${size}x${size}/apps/$icon.png"
    if [ ! -f "$png" ]; then
      fail "missing $png"
      continue
    fi
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$dims" = "$size $size" ] || fail "$png is $dims pixels"
  done
  expect_file "$stage$datadir/icons/hicolor/scalable/apps/$icon.svg"
fi

expect_file "$udevrule"

[ "$failures" -eq 0 ] || exit 1
echo "installed layout complete"
