#!/usr/bin/env bash
# clang-tidy over our C++ sources against the compile commands of the build in $1 (make tidy).
# Not part of make test: it takes minutes, and the compiler's warnings already stop the build.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
git ls-files '*.cpp' ':!:printer/fuzz/*' ':!:shell/fuzz/*' ':!:printer/desktop_printers/wine/*' \
  ':!:printer/desktop_printers/windows_spooler.cpp' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build_dir" --quiet
