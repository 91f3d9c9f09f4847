#!/usr/bin/env bash
# Makes the Debian package from a configured build and has lintian check it: any error fails (warnings and
# notes are printed).
#   packaging/lint.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
log=$(cmake --build "$build" --target package)
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$log" | tail -1)
if [[ ! -f "$deb" ]]; then
  echo "$log" >&2
  echo "lint: the package was not made" >&2
  exit 1
fi
echo "lintian $deb"
lintian --fail-on error --display-info --tag-display-limit 0 "$deb"
