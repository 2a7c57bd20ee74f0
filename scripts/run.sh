#!/usr/bin/env bash
# Starts the program from the build in $1. Without a configured backend the demo stand-in runs
# on 127.0.0.1 beside it and stops with it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
eval "$(scripts/backend-settings.sh)"

if [[ "$QV_DEMO_BACKEND" == 1 ]]; then
  npx tsx e2e/backend/main.ts "$QV_BACKEND_PORT" &
  backend_pid=$!
  trap 'kill "$backend_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    (: </dev/tcp/127.0.0.1/"$QV_BACKEND_PORT") 2>/dev/null && break
    sleep 0.1
  done
fi
"$build_dir/shell/quelvora-ventas"
