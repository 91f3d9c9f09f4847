#!/usr/bin/env bash
# Builds the game as a web page into build-web/: index.html, index.js, index.wasm and index.data (the assets
# and the fonts of the first screen), and fonts/ (the fonts fetched when a language first needs them), each
# beside a gzip copy that the page's server sends to browsers that take it. Incremental: a second run
# rebuilds only what changed.
#   scripts/build-web.sh
# JOBS sets the parallel jobs (default: one per core); WEB_BUILD_DIR the output folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
JOBS=${JOBS:-$(nproc)}
OUT=${WEB_BUILD_DIR:-build-web}
scripts/install-deps.sh --web

# Debian's emscripten runs its optimizer on Debian's node modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
prefix=$(JOBS=$JOBS scripts/build-web-deps.sh | tail -1)

# The shipped default data is packed by a desktop tool.
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target quartet-default-data >/dev/null

# The fonts the assets and the code name, from the system's font folders. The faces of the first screen
# (the Latin and Cyrillic ones, in PACKED_FONT_FOLDERS) are packed under /fonts; the others (Arabic, CJK)
# lie beside the page in fonts/, each with its gzip copy, and are described in late-fonts.json (size,
# digest, coverage, and a packed stand-in for the language screen's names: scripts/build-web-fonts.py),
# from which the page fetches them when a language first needs them.
PACKED_FONT_FOLDERS=(dejavu)
fonts=()
packed=()
late=()
mkdir -p "$OUT"
while read -r rel; do
  found=""
  for dir in /usr/share/fonts/truetype /usr/share/fonts; do
    [[ -f $dir/$rel ]] && { found=$dir/$rel; break; }
  done
  [[ -n $found ]] || { echo "build-web: font $rel is not installed" >&2; exit 1; }
  if [[ " ${PACKED_FONT_FOLDERS[*]} " == *" ${rel%%/*} "* ]]; then
    fonts+=("$found@/fonts/$rel")
    packed+=("$found")
  else
    mkdir -p "$OUT/fonts/$(dirname "$rel")"
    cmp -s "$found" "$OUT/fonts/$rel" || cp "$found" "$OUT/fonts/$rel"
    [[ "$OUT/fonts/$rel.gz" -nt "$OUT/fonts/$rel" ]] || gzip -9 -k -f "$OUT/fonts/$rel"
    late+=("$rel=$found")
  fi
done < <(grep -rhoE '"[A-Za-z0-9_-]+/[A-Za-z0-9_.-]+\.(ttf|ttc|otf)"' assets src | tr -d '"' | sort -u)
# Debian's fontTools, whichever python comes first on PATH.
/usr/bin/python3 scripts/build-web-fonts.py "$OUT" assets --packed "${packed[@]}" --late "${late[@]}"

launcher=()
if command -v ccache >/dev/null; then
  # Paths relative to the clone, so that another clone of the same sources hits the same cache entries.
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B "$OUT" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" -DWEB_DEPS_PREFIX="$prefix" \
  "-DQUARTET_WEB_FONTS=$(IFS=';'; echo "${fonts[*]}")" \
  "-DQUARTET_WEB_LATE_FONTS=$(cd "$OUT" && pwd)/late-fonts.json" \
  "-DQUARTET_WEB_STAND_IN_FONTS=$(cd "$OUT" && pwd)/fonts-stand-in" >"$OUT/configure.log" 2>&1 ||
  { tail -30 "$OUT/configure.log"; exit 1; }
cmake --build "$OUT" -j"$JOBS" --target quartet_web
for f in index.js index.wasm index.data; do
  [[ "$OUT/$f.gz" -nt "$OUT/$f" ]] || gzip -9 -k -f "$OUT/$f"
done
echo "build-web: $OUT/index.html"
