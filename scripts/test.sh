#!/usr/bin/env bash
# The test layers over the builds described in CMakePresets.json.
#   scripts/test.sh [all] [BUILD_DIR]  every layer (make test, CI)
#   scripts/test.sh unit [BUILD_DIR]   formatting, the front end's checks and unit tests, the
#                                      native unit tests (make unit)
#   scripts/test.sh e2e [BUILD_DIR]    the end-to-end journeys under a virtual display (make e2e)
# BUILD_DIR holds the default preset's build, made by make; this script builds the other presets.
# "all" runs the unit layer, the fuzzers and the Windows back end under Wine side by side, then
# the native unit tests again under sanitizers, then the journeys.
set -euo pipefail
cd "$(dirname "$0")/.."
layer=${1:-all}
build_dir=${2:-build}
jobs=${JOBS:-$(nproc)}

build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs" >/dev/null
}

frontend_checks() {
  npx tsc -b
  npx eslint --max-warnings 0 .
  npx prettier --check .
  npx vitest run
}

# The bounded fuzz run and the Windows spooler back end under Wine: each its own preset.
native_worlds() {
  build_preset fuzz
  printer/fuzz/run.sh build-fuzz
  shell/fuzz/run.sh build-fuzz
  build_preset windows-spooler
  printer/desktop_printers/wine/run.sh build-windows-spooler
}

# Runs "$@" in the background with its output kept for later; sets $last_pid and $last_log.
in_background() {
  last_log=$(mktemp)
  "$@" >"$last_log" 2>&1 &
  last_pid=$!
}

# Waits for a background step, shows its output and says whether it passed.
finish() {
  local pid=$1 log=$2 name=$3 status=0
  wait "$pid" || status=$?
  cat "$log"
  rm -f "$log"
  if ((status != 0)); then echo "$name failed ($status)" >&2; fi
  return "$status"
}

unit_layer() {
  git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run -Werror
  in_background frontend_checks
  local frontend_pid=$last_pid frontend_log=$last_log
  local worlds_pid="" worlds_log=""
  if [[ $layer == all ]]; then
    in_background native_worlds
    worlds_pid=$last_pid worlds_log=$last_log
  fi

  local failed=0
  ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure || failed=1
  finish "$frontend_pid" "$frontend_log" "front-end checks" || failed=1
  if [[ -n $worlds_pid ]]; then
    finish "$worlds_pid" "$worlds_log" "fuzz run or Windows back end under Wine" || failed=1
  fi
  if ((failed)); then
    echo "unit tests failed" >&2
    exit 1
  fi
}

sanitize_layer() {
  build_preset sanitize
  ctest --preset sanitize -j "$jobs"
}

e2e_layer() {
  QV_BUILD_DIR="$build_dir" xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    npx vitest run --config vitest.e2e.config.ts
}

case $layer in
  all)
    unit_layer
    sanitize_layer
    e2e_layer
    ;;
  unit) unit_layer ;;
  e2e) e2e_layer ;;
  *)
    echo "usage: scripts/test.sh [all|unit|e2e] [BUILD_DIR]" >&2
    exit 2
    ;;
esac
