#!/usr/bin/env bash
# Prints the program's start-up time to first paint and its memory beside Chromium in app mode
# showing the same front end (800 by 600): on the first screen, then driven through pairing,
# the PIN pad and the dashboard against the test backend. Needs the default preset's build
# (the program and its test build). The test backend takes the demo port, so nothing else that
# uses it (a window journey, `make run`) may run meanwhile.
# QV_BENCH_RUNS sets the starts of each (default 8), QV_BENCH_SCREEN_RUNS the driven ones
# (default 4, 0 leaves them out); QV_BENCH_BASELINE names another build of the program, with its
# test build beside it, to start in the same turns, for a before-and-after comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
screen_dir=$(mktemp -d)
trap 'rm -rf "$screen_dir"' EXIT
# The driven runs start the test build of the same folder, as the window journeys do.
QV_BENCH_SCREEN_FILE="$screen_dir/Xvfb_screen0" QV_BENCH_PROGRAM="$build_dir/shell/quelvora-ventas" \
  QV_BUILD_DIR="$build_dir" \
  xvfb-run --auto-servernum --server-args="-screen 0 800x600x24 -fbdir $screen_dir" \
  npx tsx e2e/tools/bench-startup.ts
