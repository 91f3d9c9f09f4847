#!/usr/bin/env python3
"""Writes the generated water-pipe and pipe-turn levels from their seeds with quartet-levelgen, which proves
each one with the level checker's solver. The table below is the levels' source: each level is a seed and its
fewest moves, in rising difficulty (fewest moves, then a smaller share of winning tries).

    scripts/grid_levels.py [KIND...]       write every level of the table (or of the kinds named)
    scripts/grid_levels.py --search KIND   try seeds 1..60 for each move count and print, per move count, the
                                           seeds with their win shares (to pick a new table)

Run from anywhere after building (build/quartet-levelgen); then run scripts/level_list.py.
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
GEN = ROOT / "build" / "quartet-levelgen"

# (seed, fewest moves) per level, level 1 first.
LEVELS = {
    "waterpipe": [(60, 1), (51, 2), (59, 2), (60, 2), (49, 2), (46, 2), (50, 3), (37, 3), (54, 3), (58, 3), (18, 3),
                  (57, 3), (56, 3), (50, 4), (58, 4), (51, 4), (20, 4), (57, 4), (60, 4), (54, 4)],
    "pipeturn": [(9, 1), (3, 1), (1, 2), (4, 2), (2, 3), (6, 3), (7, 4), (6, 4), (5, 5), (1, 5), (9, 6), (1, 6), (3, 7),
                 (9, 7), (9, 8), (3, 8), (3, 9), (5, 10), (8, 11), (8, 12)],
}
TITLE = {"waterpipe": "WaterPipe", "pipeturn": "PipeTurn"}
PLAN = {  # the move counts searched
    "waterpipe": [1, 2, 3, 4],
    "pipeturn": list(range(1, 13)),
}
SHARE = re.compile(r"share ([0-9.e+-]+)")


def generate(kind, seed, moves, name, first):
    cmd = [str(GEN), kind, "--seed", str(seed), "--moves", str(moves), "--name", name]
    if first:
        cmd.append("--allow-single-move-win")
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr.strip()
    m = SHARE.search(run.stdout)
    return (float(m.group(1)) if m else None), run.stdout


def search(kind, seeds=60):
    name = TITLE[kind] + "_Search" + kind[0]
    for moves in PLAN[kind]:
        found = []
        for seed in range(1, seeds + 1):
            share, _ = generate(kind, seed, moves, name, moves == 1)
            if share is not None:
                found.append((share, seed))
        found.sort(reverse=True)
        print("moves %d: %s" % (moves, " ".join("%d:%.4f" % (s, v) for v, s in found)))
    for p in list((ROOT / "assets" / "Scenes").glob(name + ".json")) + list((ROOT / "assets" / "Levels").glob(name + ".*")):
        p.unlink()


def main():
    if "--search" in sys.argv:
        search(sys.argv[sys.argv.index("--search") + 1])
        return 0
    failed = 0
    kinds = [k for k in LEVELS if k in sys.argv[1:]] or list(LEVELS)
    for kind in kinds:
        levels = LEVELS[kind]
        for n, (seed, moves) in enumerate(levels, 1):
            name = "%s_%d" % (TITLE[kind], n)
            share, out = generate(kind, seed, moves, name, n <= 2)
            print("%-14s seed %-4d moves %-3d %s" % (name, seed, moves, "share %.4e" % share if share is not None else out))
            failed += share is None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
