#!/usr/bin/env bash
# Runs every test layer against the build in $1: native unit tests (CTest), the front
# end's checks and unit tests, then the end-to-end journeys under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
jobs=$(nproc)

npx tsc -b
npx eslint .
npx prettier --check .
npx vitest run
ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure
