#!/usr/bin/env bash
# The game as a player gets it: makes the package from the build, unpacks it into a scratch root far from any
# checkout and plays the unpacked game from there the way the menu starts it, with no --assets; then checks
# the menu entry, the metadata, the manual page and the dependencies.
#   packaging/test_installed.sh BUILD_DIR VERSION DLOPEN_PROBE
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
probe=$3
app=com.quorbel.puzzlequartet

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quartet-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The package, made as `--target package` makes it, into a folder of its own.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack did not make the package"
fi
deb="$scratch/out/puzzle-quartet_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb"); cpack made: $(ls "$scratch/out")"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

# Every library the game opens at run time is declared like those it links: the probe that stands for them
# names what the game's binary asks the loader for, and the package depends on the packages holding them.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
needed=$(objdump -p "$probe" | awk '$1 == "NEEDED" {print $2}')
opened=0
for lib in $needed; do
  case "$lib" in libc.so.* | libstdc++.so.* | libgcc_s.so.* | libm.so.* | libSDL2-2.0.so.*) continue ;; esac
  opened=$((opened + 1))
  grep -qaP "\\Q$lib\\E\\x00" "$root/usr/games/quartet" || fail "the game does not open $lib, which the probe links"
  file=$(ldconfig -p | awk -v l="$lib" '$1 == l {print $NF; exit}')
  [[ -n "$file" ]] || fail "$lib is not installed here"
  owner=$(dpkg -S "$(readlink -f "$file")" | head -1 | cut -d: -f1)
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] || fail "Depends lacks $owner ($lib)"
done
[[ $opened -ge 2 ]] || fail "the probe links neither the sound mixer nor the web library: $needed"
for p in libc6 libsdl2-2.0-0 libbox2d2 fonts-dejavu-core; do
  [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "Depends lacks $p"
done

desktop="$root/usr/share/applications/$app.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli rejects the metadata"
for icon in 48x48/apps/$app.png 128x128/apps/$app.png 256x256/apps/$app.png scalable/apps/$app.svg; do
  [[ -s "$root/usr/share/icons/hicolor/$icon" ]] || fail "no icon $icon"
done
[[ ! -e "$root/usr/games/quartet-devbackend" && ! -d "$root/usr/share/games/puzzle-quartet/Levels" ]] ||
  fail "the package carries what only a checkout needs"

# The menu's command, run inside the scratch root from a folder that is not a checkout, with the player's data
# folder in a scratch home.
command=$(sed -n 's/^Exec=//p' "$desktop")
[[ "$command" == /usr/games/quartet ]] || fail "the menu entry runs '$command'"
mkdir -p "$scratch/home" "$scratch/elsewhere"
play() {
  (cd "$scratch/elsewhere" && env -u XDG_DATA_HOME HOME="$scratch/home" "$root$command" "$@")
}
play --headless --frames 300 >"$scratch/out.txt" 2>"$scratch/err.txt" || {
  cat "$scratch/err.txt" >&2
  fail "the unpacked game did not play 300 frames"
}
grep -q '^LEVEL 1 .* BEGIN$' "$scratch/out.txt" || fail "no level began: $(cat "$scratch/out.txt" "$scratch/err.txt")"
[[ -n "$(ls -A "$scratch/home/.local/share/PuzzleQuartet" 2>/dev/null)" ]] ||
  fail "nothing saved in the player's data folder"

# Without its content beside it the unpacked game says so; it never falls back on the checkout it was built
# from. --assets still names the content wherever it is.
mv "$root/usr/share/games/puzzle-quartet" "$scratch/content"
if play --headless --frames 1 >/dev/null 2>"$scratch/err.txt"; then
  fail "the game started without its content"
fi
grep -q "no game content found in $root/usr/share/games/puzzle-quartet" "$scratch/err.txt" ||
  fail "unclear error: $(cat "$scratch/err.txt")"
play --headless --frames 1 --assets "$scratch/content" >/dev/null 2>"$scratch/err.txt" ||
  fail "--assets did not find the content: $(cat "$scratch/err.txt")"

# The manual page documents every flag the game takes.
entries=$(zcat "$root/usr/share/man/man6/quartet.6.gz" | awk 'tp {print} {tp = ($0 == ".TP")}')
for flag in $("$root/usr/games/quartet" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  [[ "$flag" == --help ]] && continue
  grep -qF -- "\\fB${flag//-/\\-}\\fR" <<<"$entries" || fail "the manual page has no entry for $flag"
done
echo "the unpacked package plays, its menu entry and metadata validate"
