#!/usr/bin/env bash
# Formats the project's own C++ sources with the repository's .clang-format.
#   scripts/format.sh            formats every file in place
#   scripts/format.sh --check    lists the files that differ from the format and fails when there is one
#   scripts/format.sh [--check] FILE...   only those files
# The files are the tracked *.h and *.cpp of src/, tests/, bench/, tools/ and packaging/, in name order;
# generated and third-party code is left alone (build folders are untracked; a path with a third_party/,
# vendor/ or external/ folder is skipped). One clang-format version formats, so that every machine writes
# the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

VERSION=14
FORMAT=""
for c in "clang-format-$VERSION" clang-format; do
  if command -v "$c" >/dev/null 2>&1 && "$c" --version | grep -q "version $VERSION\."; then
    FORMAT=$c
    break
  fi
done
if [[ -z "$FORMAT" ]]; then
  echo "format: clang-format $VERSION is needed (Debian package clang-format-$VERSION)" >&2
  exit 2
fi

check=0
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
fi

files=()
if [[ $# -gt 0 ]]; then
  files=("$@")
else
  while IFS= read -r -d '' f; do
    files+=("$f")
  done < <(git ls-files -z -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' \
             'tools/*.h' 'tools/*.cpp' 'packaging/*.h' 'packaging/*.cpp' |
           grep -zvE '(^|/)(third_party|vendor|external)/' | LC_ALL=C sort -z)
fi

if [[ $check -eq 0 ]]; then
  for f in "${files[@]}"; do "$FORMAT" -i --style=file "$f"; done
  exit 0
fi

differ=0
for f in "${files[@]}"; do
  if ! "$FORMAT" --style=file "$f" | cmp -s - "$f"; then
    echo "$f"
    differ=$((differ + 1))
  fi
done
if [[ $differ -gt 0 ]]; then
  echo "format: $differ of ${#files[@]} files differ from .clang-format; scripts/format.sh formats them" >&2
  exit 1
fi
