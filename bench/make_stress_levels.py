#!/usr/bin/env python3
"""Writes the liquid stress levels: copies of the heaviest pin-pulling level with every spawner's drops
multiplied (4 x and 8 x). Run from the repository root after that level changes."""
import json

BASE = "PullThePin_15"
FACTORS = (4, 8)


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
