#!/bin/sh
# Wall time of a headless start to its first frame: the median of RUNS warm runs (default 10), in ms.
# Usage: bench/start_time.sh [BUILD_DIR] [RUNS]
build=${1:-build}
runs=${2:-10}
"$build/quartet" --headless --frames 1 >/dev/null 2>&1  # warm the file cache
i=0
while [ "$i" -lt "$runs" ]; do
    s=$(date +%s%N)
    "$build/quartet" --headless --frames 1 >/dev/null 2>&1
    e=$(date +%s%N)
    echo $(( (e - s) / 1000 ))
    i=$((i + 1))
done | sort -n | awk '{ t[NR] = $1 } END {
    m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "headless start, %d runs: median %.1f ms (min %.1f, max %.1f)\n", NR, m / 1000, t[1] / 1000, t[NR] / 1000
}'
