#!/usr/bin/env python3
"""Writes the liquid stress levels: copies of the heaviest pin-pulling level with every spawner's drops
multiplied (4 x and 8 x), each with a solution of its own. Run from the repository root after that level
or its solution changes.

More lava takes longer to turn to stone where the water meets it: at 8 x the level's own solution pulls
the floor while lava is still left, which then falls on the hero and loses. The stress solutions keep the
first pull (the water's) and hold back the later ones by LAVA_DELAY seconds for every multiple of the
drops past 4, so the lava is stone before anything falls and the solution wins."""
import json

BASE = "PullThePin_15"
FACTORS = (4, 8)
LAVA_DELAY = 1.25  # seconds per multiple past 4: the last lava of 8 x turns to stone at about 8.5 s


def multiply(node, factor):
    if isinstance(node, dict):
        if node.get("type") == "PullThePinGame.Water2D.LiquidSpawner":
            fields = node.setdefault("fields", {})
            fields["DropCount"] = fields.get("DropCount", 50) * factor
        for value in node.values():
            multiply(value, factor)
    elif isinstance(node, list):
        for value in node:
            multiply(value, factor)


for factor in FACTORS:
    with open(f"assets/Scenes/{BASE}.json") as f:
        scene = json.load(f)
    multiply(scene, factor)
    with open(f"bench/{BASE}_x{factor}.json", "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")

    with open(f"assets/Levels/{BASE}.solution.json") as f:
        script = json.load(f)
    delay = max(0, factor - 4) * LAVA_DELAY
    for action in script["actions"][2:]:  # the water pin's press and release stay as they are
        action["t"] = round(action["t"] + delay, 3)
    with open(f"bench/{BASE}_x{factor}.solution.json", "w") as f:
        json.dump(script, f, indent=1)
        f.write("\n")
