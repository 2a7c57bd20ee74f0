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
port=${QV_BACKEND_PORT:-54321}
anon_key=$(npx tsx -e 'import { ANON_KEY } from "./e2e/backend/auth.ts"; console.log(ANON_KEY);')
echo "QV_DEMO_BACKEND=1"
echo "QV_BACKEND_PORT=$port"
echo "VITE_SUPABASE_URL=http://127.0.0.1:$port"
echo "VITE_SUPABASE_ANON_KEY=$anon_key"
