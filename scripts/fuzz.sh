#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# their own build folder and runs each for a bounded time on its seed corpus. A crash, a sanitizer report or a
# broken invariant fails the run; the input that caused it is left in the build folder.
#
#   scripts/fuzz.sh                 every target, 30 s each
#   scripts/fuzz.sh 600             every target, 10 minutes each
#   scripts/fuzz.sh 600 prefs_fuzz  one target
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
SECONDS_EACH=${1:-30}
shift || true
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
(( JOBS > 8 )) && JOBS=8

# Light optimisation and line tables only: quick to build on a small machine, still readable reports.
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DQUARTET_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target quartet-fuzz

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for f in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets run side by side, one per core (at most JOBS at once), each for SECONDS_EACH: on a small
# machine the run takes longer in batches, never shorter per target.
run_target() {
  local t=$1
  local seeds="tests/fuzz/corpus/${t%_fuzz}"
  local work="$BUILD/fuzz/corpus/$t"        # what the run learns; the seeds in the repository stay untouched
  local artifacts="$BUILD/fuzz/artifacts/$t/"
  mkdir -p "$work" "$artifacts"
  if ! "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$seeds" >"$BUILD/fuzz/$t.log" 2>&1; then
    echo "fuzz: $t FAILED (log: $BUILD/fuzz/$t.log, input: $artifacts)" >&2
    tail -40 "$BUILD/fuzz/$t.log" >&2
    return 1
  fi
  echo "fuzz: $t ran ${SECONDS_EACH} s"
}

failed=()
declare -A pids=()
for t in "${targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= JOBS )); do wait -n || true; done
  run_target "$t" &
  pids[$t]=$!
done
for t in "${targets[@]}"; do
  wait "${pids[$t]}" || failed+=("$t")
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${SECONDS_EACH} s each without a fault"
