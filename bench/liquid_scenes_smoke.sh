#!/usr/bin/env bash
# Smoke run of quartet-liquid-scenes: every scene runs on bare Box2D and on both models of our liquid, and
# every cell of the table is a finite number, "-" (not measured there) or "never" (a pool that did not come
# to rest). What the numbers are is left to the reader: the goals are read from a full run, not checked here.
set -euo pipefail
program=${1:?usage: liquid_scenes_smoke.sh PATH/quartet-liquid-scenes}
out=$("$program" --quick --model contacts; "$program" --quick --engine ours --model pressure | tail -n +2)
echo "$out"
echo "$out" | awk '
    NR == 1 { if ($1 != "scene" || $2 != "engine" || $3 != "drops") { print "no header"; bad = 1 }; next }
    {
        rows[$1 " " $2]++
        for (i = 4; i <= NF; i++)
            if ($i != "-" && $i != "never" && $i !~ /^-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?$/) {
                print "line " NR ", column " i ": " $i; bad = 1
            }
        if ($3 != "fit" && $5 == "-") { print "line " NR ": no step cost"; bad = 1 }
    }
    END {
        n = split("tank column pour slit gate stream", scenes, " ")
        for (s = 1; s <= n; s++)
            for (e = 1; e <= 3; e++) {
                key = scenes[s] " " (e == 1 ? "contacts" : e == 2 ? "pressure" : "box2d")
                if (!(key in rows)) { print "missing: " key; bad = 1 }
            }
        exit bad
    }'
