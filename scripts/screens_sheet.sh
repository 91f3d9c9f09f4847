#!/bin/sh
# Draws docs/screens_languages.png: the result, gift and shop screens (rows) in every language (columns, in
# the language screen's order: EN AR ZH FR DE JA KO PT RU ES VI), each as the game shows it at 540 x 960.
# Usage: scripts/screens_sheet.sh [BUILD_DIR] [WxH]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
size=${2:-540x960}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=""
for view in ResultView GiftView ShopView; do
  for lang in en_US ar_EG zh_CN fr_FR de_DE ja_JP ko_KR pt_BR ru_RU es_ES vi_VN; do
    # A fresh data folder: the desktop's language is the one the game starts in.
    rm -rf "$work/data"
    LANG=$lang.UTF-8 LC_ALL= LANGUAGE= "$build/quartet" --headless --offline --data-dir "$work/data" \
      --seconds 6 --size "$size" --view "UI/Views/$view" --screenshot "$work/$view-$lang.png" >/dev/null 2>&1
    pictures="$pictures $work/$view-$lang.png"
  done
done
# shellcheck disable=SC2086
"$build/quartet-sheet" --out "$root/docs/screens_languages.png" --columns 11 --cell 216 --cell-height 384 $pictures
