#!/usr/bin/env bash
# Builds the C libraries the web build links (zlib, libpng, FreeType, FriBidi, Box2D, OpenSSL's libcrypto)
# for WebAssembly from Debian's source packages, once, into a cache outside the clone. Each library is built
# with its own build files under emcmake/emconfigure and installed into one prefix; a stamp per library
# records the source version it came from, so a new Debian version rebuilds only that library.
#   scripts/build-web-deps.sh        prints the prefix on its last line
# WEB_DEPS_DIR overrides the cache folder; JOBS the parallel jobs (default 2).
set -euo pipefail

CACHE=${WEB_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/puzzle-quartet/web-deps}
PREFIX=$CACHE/prefix
JOBS=${JOBS:-2}
# Lean and equal for every library: optimized, no debug info, the same exception model as the game.
export CFLAGS="-O2 -fwasm-exceptions"
export CXXFLAGS="-O2 -fwasm-exceptions"
mkdir -p "$CACHE/src" "$PREFIX"
log() { echo "web-deps: $*" >&2; }

# Source packages come from the same suites as the installed binary packages: a deb-src twin of each
# deb stanza of the system's own list.
SRC_LIST=/etc/apt/sources.list.d/quartet-web-src.sources
SUDO=()
[[ $(id -u) -eq 0 ]] || SUDO=(sudo)
ensure_deb_src() {
  if [[ ! -f $SRC_LIST ]]; then
    local sys=/etc/apt/sources.list.d/debian.sources
    [[ -f $sys ]] || { log "no $sys to derive a deb-src entry from"; exit 1; }
    log "adding deb-src entries beside $sys"
    sed 's/^Types: deb$/Types: deb-src/' "$sys" | "${SUDO[@]}" tee "$SRC_LIST" >/dev/null
    "${SUDO[@]}" apt-get update -qq
  elif ! apt-cache showsrc zlib >/dev/null 2>&1; then
    "${SUDO[@]}" apt-get update -qq
  fi
}

source_version() { apt-cache showsrc --only-source "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1; }

# Downloads and unpacks (with Debian's patches) NAME at VERSION into the cache; prints its folder.
fetch() {
  local name=$1 version=$2 dir=$CACHE/src/$1-$2
  if [[ ! -f $dir/.unpacked ]]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$name=$version" >/dev/null 2>&1) ||
      { log "apt-get source $name=$version failed"; exit 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

built() { [[ -f $PREFIX/.stamp-$1 && $(cat "$PREFIX/.stamp-$1") == "$2" ]]; }
stamp() { echo "$2" >"$PREFIX/.stamp-$1"; }

cmake_lib() {  # source folder, then extra cmake arguments
  local src=$1; shift
  local b=$src/build-web
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$b.log" 2>&1 ||
    { tail -30 "$b.log"; exit 1; }
  cmake --build "$b" -j"$JOBS" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
}

# zlib's own configure script (the Debian source drops files its CMake build names).
build_zlib() {
  local src=$1
  (cd "$src" && emconfigure ./configure --static --prefix="$PREFIX" >"$src/web-configure.log" 2>&1 &&
     emmake make -j"$JOBS" libz.a >"$src/web-make.log" 2>&1 &&
     emmake make install >>"$src/web-make.log" 2>&1) ||
    { tail -30 "$src"/web-*.log; exit 1; }
}
build_libpng() {
  cmake_lib "$1" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -Dld-version-script=OFF
}
build_freetype() {
  cmake_lib "$1" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
}
build_box2d() {
  cmake_lib "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
# FriBidi's own autotools build. Its Unicode tables ship generated, so only the library is made; the host
# triple only tells configure that it cross-compiles (its config.sub predates emscripten's name).
build_fribidi() {
  local src=$1
  (cd "$src" && emconfigure ./configure --prefix="$PREFIX" --disable-shared --enable-static --disable-docs \
      --host=i686-pc-linux-gnu >"$src/web-configure.log" 2>&1) ||
    { tail -30 "$src/web-configure.log"; exit 1; }
  (cd "$src" && emmake make -j"$JOBS" -C lib install >"$src/web-make.log" 2>&1 &&
     emmake make install-pkgconfigDATA >>"$src/web-make.log" 2>&1) ||
    { tail -30 "$src/web-make.log"; exit 1; }
}
# Only libcrypto (the game's MD5 and Base64), with no assembly, threads, sockets or loadable engines.
build_openssl() {
  local src=$1
  (cd "$src" && CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 --prefix="$PREFIX" --libdir=lib \
      no-asm no-threads no-shared no-dso no-engine no-async no-sock no-afalgeng no-tests no-ui-console \
      no-ssl no-tls no-dtls no-srp no-ct no-ocsp no-cms no-ts no-comp -O2 -fwasm-exceptions \
      >"$src/web-configure.log" 2>&1) || { tail -30 "$src/web-configure.log"; exit 1; }
  (cd "$src" && emmake make -j"$JOBS" build_generated libcrypto.a >"$src/web-make.log" 2>&1) ||
    { tail -30 "$src/web-make.log"; exit 1; }
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  cp "$src/libcrypto.a" "$PREFIX/lib/"
  cp -r "$src/include/openssl" "$PREFIX/include/"
}

command -v emcmake >/dev/null ||
  { log "emscripten is not installed (scripts/install-deps.sh --web)"; exit 1; }
# Debian's node packages (acorn for the optimizer among them) live here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

ensure_deb_src
for entry in zlib:zlib libpng1.6:libpng freetype:freetype fribidi:fribidi box2d:box2d openssl:openssl; do
  pkg=${entry%%:*} kind=${entry##*:}
  version=$(source_version "$pkg")
  [[ -n $version ]] || { log "no source package $pkg"; exit 1; }
  # A library is rebuilt when its source version or its recipe here changes.
  version="$version $(declare -f "build_$kind" | md5sum | cut -c1-12)"
  built "$kind" "$version" && continue
  log "building $pkg ${version% *}"
  src=$(fetch "$pkg" "${version% *}")
  "build_$kind" "$src"
  stamp "$kind" "$version"
done
# nlohmann-json is header-only: the installed headers are used as they are.
mkdir -p "$PREFIX/include"
ln -sfn /usr/include/nlohmann "$PREFIX/include/nlohmann"
echo "$PREFIX"
