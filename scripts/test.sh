#!/usr/bin/env bash
# The test layers over the builds described in CMakePresets.json.
#   scripts/test.sh [all] [BUILD_DIR]  every layer (make test, CI)
#   scripts/test.sh unit [BUILD_DIR]   formatting, the front end's checks and unit tests, the
#                                      native unit tests (make unit)
#   scripts/test.sh sanitize           the native unit tests under the sanitizers
#   scripts/test.sh e2e [BUILD_DIR]    the end-to-end journeys under a virtual display (make e2e)
# BUILD_DIR holds the default preset's build, made by make; this script builds the other presets.
# "all" runs the unit layer, the fuzzers and the Windows back end under Wine side by side, with
# the sanitizer build and its run of the native unit tests behind them at a lower priority
# (they fill the cores the others leave idle), then the journeys.
set -euo pipefail
cd "$(dirname "$0")/.."
layer=${1:-all}
build_dir=${2:-build}
jobs=${JOBS:-$(nproc)}

build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs" >/dev/null
}

# The type check is incremental: after scripts/build-frontend.sh it has nothing left to do.
frontend_checks() {
  npx tsc -b
  npx eslint --max-warnings 0 .
  npx prettier --check .
  npx vitest run
}

# The bounded fuzz run and the Windows spooler back end under Wine: each its own preset. CI
# gives each fuzzer 15 s; QV_FUZZ_SECONDS overrides that.
native_worlds() {
  export QV_FUZZ_SECONDS=${QV_FUZZ_SECONDS:-15}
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

# Sets unit_failed rather than returning it: a caller that tested the result would turn set -e
# off in everything the layer runs, the background checks included.
unit_layer() {
  local failed=0
  git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run -Werror || failed=1
  in_background frontend_checks
  local frontend_pid=$last_pid frontend_log=$last_log
  local worlds_pid="" worlds_log=""
  if [[ $layer == all ]]; then
    in_background native_worlds
    worlds_pid=$last_pid worlds_log=$last_log
  fi

  ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure || failed=1
  finish "$frontend_pid" "$frontend_log" "front-end checks" || failed=1
  if [[ -n $worlds_pid ]]; then
    finish "$worlds_pid" "$worlds_log" "fuzz run or Windows back end under Wine" || failed=1
  fi
  if ((failed)); then echo "unit tests failed" >&2; fi
  unit_failed=$failed
}

sanitize_layer() {
  build_preset sanitize
  ctest --preset sanitize -j "$jobs"
}

# The sanitizer layer behind the others: what it starts inherits the lower priority.
sanitize_layer_behind() {
  renice -n 10 -p "$BASHPID" >/dev/null
  sanitize_layer
}

# The browser journeys need no display and each starts its own backend on a free port, so they
# run beside the real-window ones, which share the display and the front end's backend port;
# within each set one file runs at a time.
e2e_layer() {
  local failed=0
  in_background npx vitest run --config vitest.e2e.config.ts e2e/browser/
  local browser_pid=$last_pid browser_log=$last_log
  QV_BUILD_DIR="$build_dir" xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    npx vitest run --config vitest.e2e.config.ts e2e/window/ || failed=1
  finish "$browser_pid" "$browser_log" "browser journeys" || failed=1
  return "$failed"
}

case $layer in
  all)
    in_background sanitize_layer_behind
    sanitize_pid=$last_pid sanitize_log=$last_log
    unit_layer
    failed=$unit_failed
    if ((!failed)); then e2e_layer || failed=1; fi
    finish "$sanitize_pid" "$sanitize_log" "unit tests under sanitizers" || failed=1
    exit "$failed"
    ;;
  unit)
    unit_layer
    exit "$unit_failed"
    ;;
  sanitize) sanitize_layer ;;
  e2e) e2e_layer ;;
  *)
    echo "usage: scripts/test.sh [all|unit|sanitize|e2e] [BUILD_DIR]" >&2
    exit 2
    ;;
esac
