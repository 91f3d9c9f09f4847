#!/usr/bin/env bash
# An include that runs up a floor does not compile. On a scratch copy of the sources, each case's file first
# compiles as it is (one object file); then one include of a higher floor is added at its top and the same
# object must fail to compile for that header not being found.
#   upward_include_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The game's sources and the build files are enough: tests, tools and benchmarks stay out of the copy; the
# package's build file reads the README and the content, which are linked, not copied (nothing writes them).
cp -r "$source_dir/CMakeLists.txt" "$source_dir/src" "$source_dir/packaging" "$scratch/"
ln -s "$source_dir/README.md" "$source_dir/assets" "$scratch/"
cmake -S "$scratch" -B "$scratch/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DQUARTET_BENCHMARKS=OFF >/dev/null

# file of a floor | a header of a floor above it
cases=(
  "src/base/logger.cpp|ui/ui_view.h"
  "src/games/pullthepin/pin.cpp|flow/game_application.h"
  "src/flow/level_director.cpp|ui/ui_manager.h"
  "src/backend/remote_config.cpp|game/base_game.h"
  "src/ui/setting_view.cpp|app/boot.h"
)

failed=0
for c in "${cases[@]}"; do
  file=${c%%|*}
  header=${c##*|}
  object=${file}.o
  if ! make -C "$scratch/build" -s "$object" >"$scratch/log" 2>&1; then
    echo "FAIL: $file does not compile as it is:"
    cat "$scratch/log"
    failed=1
    continue
  fi
  cp "$scratch/$file" "$scratch/$file.orig"
  { echo "#include \"$header\""; cat "$scratch/$file.orig"; } >"$scratch/$file"
  if make -C "$scratch/build" -s "$object" >"$scratch/log" 2>&1; then
    echo "FAIL: $file compiles with an include of $header"
    failed=1
  elif ! grep -q "$header: No such file" "$scratch/log"; then
    echo "FAIL: $file with an include of $header fails for another reason:"
    cat "$scratch/log"
    failed=1
  else
    echo "ok: $file cannot include $header"
  fi
  mv "$scratch/$file.orig" "$scratch/$file"
done
exit $failed
