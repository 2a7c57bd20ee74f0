#!/usr/bin/env bash
# Builds the front end into dist/ against the configured backend (see backend-settings.sh).
# Skipped when dist/ was built from the same sources and settings: a rebuild rewrites every
# file of dist/, which makes the native build pack and link the assets again for nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
set -a
eval "$(scripts/backend-settings.sh)"
set +a

stamp=node_modules/.cache/quelvora-frontend-build
# The build's weight, printed by every run; Brotli at the shell's quality takes seconds, so an
# unchanged build prints the figures of the run that made it. A build that grew past its
# ceiling fails and writes no stamp, so the next run builds and checks again.
report=node_modules/.cache/quelvora-frontend-report
settings="${VITE_SUPABASE_URL:-} ${VITE_SUPABASE_ANON_KEY:-}"
sources=(dist frontend assets scripts/copy-fonts.mjs vite.config.ts tsconfig.json
  package-lock.json .env .env.production)
existing=()
for source in "${sources[@]}"; do [[ -e "$source" ]] && existing+=("$source"); done
if [[ -f dist/index.html && -f "$stamp" && "$(cat "$stamp")" == "$settings" ]] &&
  [[ -z "$(find "${existing[@]}" -newer "$stamp" -print -quit)" ]]; then
  echo "Front end up to date in dist/"
  cat "$report" 2>/dev/null || node scripts/bundle-report.mjs dist | tee "$report"
  exit 0
fi
npm run build
mkdir -p "$(dirname "$stamp")"
node scripts/bundle-report.mjs dist | tee "$report"
printf '%s' "$settings" >"$stamp"
