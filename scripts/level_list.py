#!/usr/bin/env python3
"""Writes the configured level list from the level scenes that exist.

The play order starts with the two teaching pin levels; then grid levels are spread evenly between the
remaining pin levels, the three grid kinds taking turns, each kind in its own rising order. The same list goes
into the shipped configuration and the local backend's, and every level scene is listed in the build's scene
list. Run it from anywhere after adding, removing or renumbering a level:

    scripts/level_list.py          write the lists
    scripts/level_list.py --check  exit 1 when a list differs from what would be written
"""
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "assets" / "Scenes"
LEVELS = ROOT / "assets" / "Levels"
CONFIGS = [ROOT / "assets" / "StreamingAssets" / "Config" / "data.json",
           ROOT / "tools" / "devbackend" / "config" / "game_config.json"]
BUILD = SCENES / "build.json"
PIN = "PullThePin"
GRID_KINDS = ["TileMove", "WaterPipe", "PipeTurn"]
TEACHING_LEVELS = 2


def numbered(kind):
    """The kind's level names by number: NAME_1, NAME_2, ... up to the first missing number. A level is a scene
    with its scripted solution beside it; a scene without one is still being made and stays out of the lists."""
    present = {int(m.group(1)) for p in SCENES.glob(kind + "_*.json")
               if (m := re.fullmatch(re.escape(kind) + r"_(\d+)", p.stem))
               and (LEVELS / f"{p.stem}.solution.json").exists()}
    names = []
    n = 1
    while n in present:
        names.append(f"{kind}_{n}")
        n += 1
    return names


def play_order():
    pins = numbered(PIN)
    kinds = [numbered(k) for k in GRID_KINDS]
    grids = []
    for i in range(max((len(k) for k in kinds), default=0)):
        grids += [k[i] for k in kinds if i < len(k)]
    order = pins[:TEACHING_LEVELS]
    rest = pins[TEACHING_LEVELS:]
    total = len(rest) + len(grids)
    # Bresenham over the slots: slot j holds a grid level when the rounded-up grid share steps up there, so
    # a grid level follows the teaching levels and the grid levels lie evenly between the pin levels,
    # whatever the two counts are.
    g = len(grids)
    gi = pi = 0
    for j in range(total):
        if g and -(-(j + 1) * g // total) > -(-j * g // total):
            order.append(grids[gi])
            gi += 1
        else:
            order.append(rest[pi])
            pi += 1
    return order


def dump(data):
    return json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    order = play_order()
    differs = []
    for path in CONFIGS:
        data = json.loads(path.read_text(encoding="utf-8"))
        data["levelsData"] = order
        text = dump(data)
        if path.read_text(encoding="utf-8") != text:
            differs.append(path)
            if not check:
                path.write_text(text, encoding="utf-8")
    build = json.loads(BUILD.read_text(encoding="utf-8"))
    scenes = build["scenes"]
    for name in order:
        if name not in scenes:
            scenes.append(name)
    text = json.dumps(build, indent=1, ensure_ascii=False) + "\n"
    if BUILD.read_text(encoding="utf-8") != text:
        differs.append(BUILD)
        if not check:
            BUILD.write_text(text, encoding="utf-8")
    for path in differs:
        print(("differs: " if check else "wrote: ") + str(path.relative_to(ROOT)))
    return 1 if check and differs else 0


if __name__ == "__main__":
    sys.exit(main())
