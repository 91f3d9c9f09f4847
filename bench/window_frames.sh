#!/bin/bash
# Frame times of the real window loop under Xvfb while levels play their solutions: each frame's work (events,
# step, drawing; not the wait for the next frame) from `quartet --frame-times`, with the p50, p99 and worst
# frame per level and over all of them. Two passes: quiet (the game alone), then loaded, beside a load
# generator of this script's own (busy loops, one per core the game may use: its main thread and its
# rasterizer threads, and two more). The goals: worst frame within one 60 Hz frame (16.7 ms) quiet, p99
# within it loaded. On a machine shared with other work "quiet" is only as quiet as the machine is: each
# pass's total says the load average (one minute) before and after it.
# Usage: bench/window_frames.sh [BUILD_DIR] [LEVEL...]   (default: the heaviest levels of each kind)
# WINDOW_FRAMES_LOAD=N sets the number of busy loops (0 skips the loaded pass).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
levels=("$@")
[[ ${#levels[@]} -gt 0 ]] || levels=(PullThePin_15 PullThePin_12 PullThePin_28 WaterPipe_17 TileMove_10 PipeTurn_20)
load=${WINDOW_FRAMES_LOAD:-7}
command -v Xvfb >/dev/null || { echo "window_frames: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
busy=()
stop_load() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
    busy=()
}
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'stop_load; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

# Prints "frames p50 p99 worst" of the frame times (ms, one a line) on stdin.
summary() {
    sort -n | awk '{ t[NR] = $1 } END {
        if (NR == 0) { print "0 0 0 0"; exit }
        k = int(NR * 0.99) + 1; if (k > NR) k = NR
        printf "%d %.2f %.2f %.2f\n", NR, t[int(NR * 0.50) + 1], t[k], t[NR] }'
}

# The machine's load average over the last minute, which says how quiet "quiet" was.
load_now() { cut -d' ' -f1 /proc/loadavg; }

run_pass() {
    local pass=$1
    local load_before
    load_before=$(load_now)
    : >"$work/$pass.txt"
    for level in "${levels[@]}"; do
        script=assets/Levels/$level.solution.json
        [[ -f $script ]] || { echo "window_frames: $level has no solution script" >&2; continue; }
        rm -f "$work/$level.txt"
        "$build/quartet" --offline --data-dir "$work/data" --level "$level" --script "$script" --seconds 12 \
            --frame-times "$work/$level.txt" >/dev/null 2>&1 || true
        [[ -f "$work/$level.txt" ]] || : >"$work/$level.txt"
        cat "$work/$level.txt" >>"$work/$pass.txt"
        read -r n p50 p99 worst < <(summary <"$work/$level.txt")
        printf "%-7s %-22s %5d frames  p50 %6.2f ms  p99 %6.2f ms  worst %6.2f ms\n" \
            "$pass" "$level" "$n" "$p50" "$p99" "$worst"
    done
    read -r n p50 p99 worst < <(summary <"$work/$pass.txt")
    printf "%-7s %-22s %5d frames  p50 %6.2f ms  p99 %6.2f ms  worst %6.2f ms  (load %s to %s)\n" \
        "$pass" "all levels" "$n" "$p50" "$p99" "$worst" "$load_before" "$(load_now)" |
        tee -a "$work/totals.txt" >/dev/null
}

run_pass quiet
if ((load > 0)); then
    for _ in $(seq "$load"); do
        (while :; do :; done) &
        busy+=($!)
    done
    run_pass loaded
    stop_load
fi
echo "-- over all levels (goals: worst <= 16.7 ms quiet, p99 <= 16.7 ms loaded with $load busy loops)"
cat "$work/totals.txt"
