#!/usr/bin/env bash
# clang-tidy over our C++ sources against the compile commands of the build in $1 (make tidy).
# Not part of make test: it takes minutes, and the compiler's warnings already stop the build.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
# clang-tidy wants each source file's own compile command; a unity build (the presets') records
# only the merged batches, so the checks read a configure-only tree of their own beside it,
# with the one generated header a source includes.
tidy_dir=$build_dir-tidy
cmake --preset default -B "$tidy_dir" -DCMAKE_UNITY_BUILD=OFF >/dev/null
cmake --build "$tidy_dir" --target shell_scripts >/dev/null
git ls-files '*.cpp' ':!:printer/fuzz/*' ':!:shell/fuzz/*' ':!:printer/desktop_printers/wine/*' \
  ':!:printer/desktop_printers/windows_spooler.cpp' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$tidy_dir" --quiet
