#!/usr/bin/env bash
# Starts the program from the build in $1:
#   scripts/run.sh BUILD_DIR [build command...]
# Without a configured backend the demo stand-in runs on 127.0.0.1 beside the program and stops
# with it. The build command (make's checks of the program's inputs) runs while the stand-in
# comes up, so neither waits for the other.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
build=("${@:2}")
eval "$(scripts/backend-settings.sh)"

listening() { (: </dev/tcp/127.0.0.1/"$QV_BACKEND_PORT") 2>/dev/null; }

if [[ "$QV_DEMO_BACKEND" == 1 ]]; then
  # A stand-in left behind holds another run's pairing, shift and orders; anything else on the
  # port would answer the program in the stand-in's place.
  if listening; then
    echo "127.0.0.1:$QV_BACKEND_PORT, the demo backend's port, is taken (by a demo backend an" \
      "earlier run left behind, or another program): stop it, or choose another port with" \
      "QV_BACKEND_PORT, and run again." >&2
    exit 1
  fi
  # Node with tsx's loader in-process: npx and tsx's own command each start a process more,
  # which cost seconds. A session of its own makes the stand-in a process group that ends whole.
  setsid node --import tsx e2e/backend/main.ts "$QV_BACKEND_PORT" &
  backend_pid=$!
  trap 'kill -- -"$backend_pid" 2>/dev/null && wait "$backend_pid" || true' EXIT
fi

((${#build[@]} == 0)) || "${build[@]}"

if [[ "$QV_DEMO_BACKEND" == 1 ]]; then
  until listening; do
    if ! kill -0 "$backend_pid" 2>/dev/null; then
      echo "The demo backend did not start." >&2
      exit 1
    fi
    sleep 0.1
  done
fi
"$build_dir/shell/quelvora-ventas"
