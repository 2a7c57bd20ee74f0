#!/usr/bin/env bash
# Builds the front end into dist/ against the configured backend (see backend-settings.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
set -a
eval "$(scripts/backend-settings.sh)"
set +a
npm run build
