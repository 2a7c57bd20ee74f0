#!/usr/bin/env bash
# Prints the front end's backend settings as shell assignments: the real backend's when .env
# (or .env.production) sets VITE_SUPABASE_URL, otherwise the demo stand-in's on 127.0.0.1.
# Also prints QV_DEMO_BACKEND=1 when the stand-in is the one to use.
set -euo pipefail
cd "$(dirname "$0")/.."

if grep -q -s '^VITE_SUPABASE_URL=' .env .env.production; then
  echo "QV_DEMO_BACKEND=0"
  exit 0
fi
# The anonymous key and the default port come from the stand-in's own sources, in one call of
# node with tsx's loader (npx and tsx's command would each start a process more).
read -r anon_key default_port < <(node --import tsx --input-type=module -e '
import { ANON_KEY } from "./e2e/backend/auth.ts";
import { STAND_IN_PORT } from "./e2e/backend/port.ts";
console.log(ANON_KEY, STAND_IN_PORT);')
port=${QV_BACKEND_PORT:-$default_port}
echo "QV_DEMO_BACKEND=1"
echo "QV_BACKEND_PORT=$port"
echo "VITE_SUPABASE_URL=http://127.0.0.1:$port"
echo "VITE_SUPABASE_ANON_KEY=$anon_key"
