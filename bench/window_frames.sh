#!/bin/bash
# Frame times of the real window loop under Xvfb while levels play their solutions: each frame's work (events,
# step, drawing; not the wait for the next frame) from `quartet --frame-times`, with the p50, p99 and worst
# frame per level and over all of them. The goal is a p99 within one 60 Hz frame (16.7 ms).
# Usage: bench/window_frames.sh [BUILD_DIR] [LEVEL...]   (default: the heaviest levels of each kind)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
levels=("$@")
[[ ${#levels[@]} -gt 0 ]] || levels=(PullThePin_5 PullThePin_12 PullThePin_28 WaterPipe_17 TileMove_10 PipeTurn_20)
command -v Xvfb >/dev/null || { echo "window_frames: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

for level in "${levels[@]}"; do
    script=assets/Levels/$level.solution.json
    [[ -f $script ]] || { echo "window_frames: $level has no solution script" >&2; continue; }
    "$build/quartet" --offline --data-dir "$work/data" --level "$level" --script "$script" --seconds 12 \
        --frame-times "$work/$level.txt" >/dev/null 2>&1 || true
    cat "$work/$level.txt" >>"$work/all.txt"
    sort -n "$work/$level.txt" | awk -v name="$level" '{ t[NR] = $1 } END {
        if (NR == 0) { printf "%-24s no frames\n", name; exit }
        k = int(NR * 0.99) + 1; if (k > NR) k = NR
        printf "%-24s %5d frames  p50 %6.2f ms  p99 %6.2f ms  worst %6.2f ms\n", name, NR,
               t[int(NR * 0.50) + 1], t[k], t[NR] }'
done
sort -n "$work/all.txt" | awk '{ t[NR] = $1 } END {
    if (NR == 0) exit 1
    k = int(NR * 0.99) + 1; if (k > NR) k = NR
    printf "all levels               %5d frames  p99 %6.2f ms (goal <= 16.7 ms)\n", NR, t[k] }'
