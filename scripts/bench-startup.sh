#!/usr/bin/env bash
# Prints the program's start-up time to first paint and its memory beside Chromium in app mode
# showing the same front end (first screen, 800 by 600). Needs `make run`'s build first.
# QV_BENCH_RUNS sets the starts of each (default 8); QV_BENCH_BASELINE names another build of the
# program to start in the same turns, for a before-and-after comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
screen_dir=$(mktemp -d)
trap 'rm -rf "$screen_dir"' EXIT
QV_BENCH_SCREEN_FILE="$screen_dir/Xvfb_screen0" QV_BENCH_PROGRAM="$build_dir/shell/quelvora-ventas" \
  xvfb-run --auto-servernum --server-args="-screen 0 800x600x24 -fbdir $screen_dir" \
  npx tsx e2e/tools/bench-startup.ts
