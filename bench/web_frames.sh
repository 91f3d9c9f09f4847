#!/bin/bash
# The web build's frame times, first splash frame and transferred size in headless Chromium, on one core
# (web/browser_bench.mjs says what each figure is). Usage: bench/web_frames.sh [LEVEL...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
[[ web/node_modules/.package-lock.json -nt web/package-lock.json ]] ||
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
exec taskset -c 0 node web/browser_bench.mjs --root build-web "$@"
