#!/usr/bin/env bash
# What the Debian package takes, the runtime component installed on its own: the program
# and its libraries under their sonames only (no headers, no link-time names, no test
# tools), the manual page and changelog compressed as Debian wants, a machine-readable
# copyright file, and AppStream metainfo that validates and offers Korvex for every
# camera the udev rule lets the user open.
set -euo pipefail
stage=$1 prefix=$2 bindir=$3 privatelibdir=$4 datadir=$5 mandir=$6 udevrule=$7

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_file() { [ -f "$1" ] || fail "missing $1"; }

installed_programs=$(ls "$stage$bindir")
[ "$installed_programs" = korvex ] || fail "$bindir holds more than korvex: $installed_programs"

[ ! -e "$stage$prefix/include" ] || fail "headers in the runtime component: $(find "$stage$prefix/include" -type f)"
for soname in libuvcbridge.so.1 libzelcam.so.1 libTavraWCam.so.1; do
  expect_file "$stage$privatelibdir/$soname"
  [ ! -e "$stage$privatelibdir/${soname%.1}" ] || fail "link-time name ${soname%.1} in the runtime component"
done

# gzip -9n: no file name or time stamp inside, maximal compression.
for gz in "$stage$mandir/man1/korvex.1.gz" "$stage$datadir/doc/korvex/changelog.Debian.gz"; do
  expect_file "$gz"
  [ -f "$gz" ] || continue
  gzip -t "$gz" || fail "$gz is no gzip file"
  [ "$(od -An -tu1 -j3 -N5 "$gz" | tr -s ' ')" = " 0 0 0 0 0" ] || fail "$gz carries its name or a time stamp"
  [ "$(od -An -tu1 -j8 -N1 "$gz" | tr -d ' ')" = 2 ] || fail "$gz is not compressed with -9"
done
man_page=$(gzip -dc "$stage$mandir/man1/korvex.1.gz" 2>/dev/null || true)
grep -q '^\.SH NAME' <<<"$man_page" || fail "the manual page has no NAME section"

copyright="$stage$datadir/doc/korvex/copyright"
expect_file "$copyright"
if [ -f "$copyright" ]; then
  head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$copyright is not in the machine-readable format"
  for licence in GPL-3+ Expat; do
    grep -qx "License: $licence" "$copyright" || fail "$copyright names no $licence licence"
  done
fi

metainfo="$stage$datadir/metainfo/org.korvex.Korvex.metainfo.xml"
expect_file "$metainfo"
expect_file "$stage$datadir/applications/org.korvex.Korvex.desktop"
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
  grep -q '<release version="[0-9.]*"' "$metainfo" || fail "$metainfo has no release"
  # The kernel's modalias spells the ids in upper case, sysfs in lower case.
  while read -r vendor product; do
    alias="usb:v${vendor^^}p${product^^}d*"
    grep -qF "<modalias>$alias</modalias>" "$metainfo" || fail "$metainfo does not offer Korvex for $alias"
  done < <(sed -n 's/.*idVendor}=="\([0-9a-f]*\)".*idProduct}=="\([0-9a-f]*\)".*/\1 \2/p' "$udevrule")
  grep -q 'idVendor' "$udevrule" || fail "$udevrule names no camera"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package content complete"
