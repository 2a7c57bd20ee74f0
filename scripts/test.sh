#!/usr/bin/env bash
# Runs every test layer against the build in $1: the front end's checks and unit tests and the
# native unit tests (CTest) side by side, the native tests again under sanitizers, then the
# end-to-end journeys under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
jobs=$(nproc)

git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run -Werror

frontend_checks() {
  npx tsc -b
  npx eslint .
  npx prettier --check .
  npx vitest run
}

frontend_log=$(mktemp)
frontend_checks >"$frontend_log" 2>&1 &
frontend_pid=$!

ctest_status=0
ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure || ctest_status=$?

frontend_status=0
wait "$frontend_pid" || frontend_status=$?
cat "$frontend_log"
rm -f "$frontend_log"
if ((ctest_status != 0 || frontend_status != 0)); then
  echo "unit tests failed (native: $ctest_status, front end: $frontend_status)" >&2
  exit 1
fi

# The native unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer. The
# Windows back end's run under Wine and the fuzzers (sanitized already) are left out.
sanitize_dir="$build_dir-sanitize"
cmake -S . -B "$sanitize_dir" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$sanitize_dir" -j "$jobs"
ctest --test-dir "$sanitize_dir" -j "$jobs" --output-on-failure -E "wine|fuzz"

QV_BUILD_DIR="$build_dir" xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  npx vitest run --config vitest.e2e.config.ts
