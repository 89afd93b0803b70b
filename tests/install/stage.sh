#!/usr/bin/env bash
# Installs the build into a fresh staging folder, the way a packager does with DESTDIR.
set -euo pipefail
stage=$1 build=$2
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build"
