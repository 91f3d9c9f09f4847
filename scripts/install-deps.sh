#!/usr/bin/env bash
# Installs the Debian packages the build, the tests (the sanitizer runtimes of ./test --sanitize among them,
# the checks of the Debian package), and the game need, only when one is missing.
# Quick when everything is there: one dpkg query and no network.
#   scripts/install-deps.sh --web   also what the web build and its browser tests need
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libasan8 libubsan1
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libsdl2-ttf-dev
  libbox2d-dev libcurl4-openssl-dev nlohmann-json3-dev libssl-dev libfribidi-dev
  libcpp-httplib-dev libsqlite3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format-14
  fonts-dejavu-core fonts-noto-core fonts-wqy-microhei
  xvfb xdotool
  dpkg-dev desktop-file-utils appstream lintian
)

# ---- Web build: emscripten (whose optimizer needs Debian's acorn), the source-package tools for the
# libraries built for the web, fontTools for the late fonts' coverage and stand-ins, headless Chromium and
# npm for the browser tests.
if [[ "${1:-}" == "--web" ]]; then
  PACKAGES+=(emscripten node-acorn dpkg-dev python3-fonttools chromium sqlite3)
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
fi
# ----

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and no way to install them: run as root or install sudo." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
