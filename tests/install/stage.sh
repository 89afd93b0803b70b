#!/usr/bin/env bash
# Installs the build (or one component of it) into a fresh staging folder, the way a
# packager does with DESTDIR.
set -euo pipefail
stage=$1 build=$2 component=${3:-}
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" ${component:+--component "$component"}
