#!/usr/bin/env bash
# Cross-builds the spooler back end for Windows with mingw-w64 and runs its test program
# under wine64 in a fresh, throw-away Wine prefix.
#   run.sh [BUILD_DIR]   (default: build-wine in the repository)
# GoogleTest is built for Windows from Debian's sources once per build folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../../.." && pwd)
build_dir=$(mkdir -p "${1:-$repo/build-wine}" && cd "${1:-$repo/build-wine}" && pwd)
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
wine=/usr/lib/wine/wine64
jobs=$(nproc)

gtest_prefix=$build_dir/googletest
if [[ ! -f $gtest_prefix/lib/cmake/GTest/GTestConfig.cmake ]]; then
  cmake -S /usr/src/googletest -B "$build_dir/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
  cmake --build "$build_dir/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$build_dir/googletest-build" >/dev/null
fi

cmake -S "$repo" -B "$build_dir/spooler" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DQV_PRINTER_SPOOLER_ONLY=ON -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" >/dev/null
cmake --build "$build_dir/spooler" -j "$jobs" --target windows_spooler_test >/dev/null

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
"$wine" "$build_dir/spooler/printer/desktop_printers/wine/windows_spooler_test.exe"
