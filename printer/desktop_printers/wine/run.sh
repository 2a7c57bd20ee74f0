#!/usr/bin/env bash
# Runs the Windows spooler back end's test program, cross-built by the windows-spooler preset,
# under wine64 in a fresh, throw-away Wine prefix.
#   run.sh [BUILD_DIR]   (the preset's folder, build-windows-spooler by default)
# Build first: cmake --preset windows-spooler && cmake --build --preset windows-spooler.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../../.." && pwd)
build_dir=$(cd "${1:-$repo/build-windows-spooler}" && pwd)
wine=/usr/lib/wine/wine64

scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would prompt.
export WINEDLLOVERRIDES="mscoree,mshtml="
export QV_WINE_PORT_FILE=$scratch/receipt-port.bin
cleanup() {
  WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

"$wine" wineboot --init >/dev/null 2>&1
"$wine" "$build_dir/printer/desktop_printers/wine/windows_spooler_test.exe"
