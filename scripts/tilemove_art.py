#!/usr/bin/env python3
"""Art and levels of the tile-move game, as data.

Writes the shared tile materials (assets/Data/TileMove/) and the tile, runner and goal templates
(assets/Resources/TileMove/), then has `quartet-levelgen tilemove` write the levels of the table below (the
scenes assets/Scenes/TileMove_N.json and their scripts assets/Levels/TileMove_N.solution.json,
.unsolved.json); `--art-only` skips the levels. The people are the pin-pulling game's own (their visuals and
emote are taken from its character templates), and the colours come from its palette.

Tile templates are named by their openings, a sum of TOP 1, BOTTOM 2, LEFT 4, RIGHT 8 (`Tile5` opens on
top and left); a `Fixed` tile has no pick collider, lies outside the drag bounds and wears a padlock.
"""
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pullthepin_art as pin  # noqa: E402  (the shared ink, palette helpers and file writer)

ROOT = pin.ROOT
DATA = os.path.join(ROOT, "assets/Data/TileMove")
RES = os.path.join(ROOT, "assets/Resources/TileMove")
SCENES = os.path.join(ROOT, "assets/Scenes")
LEVELS_DIR = os.path.join(ROOT, "assets/Levels")

TOP, BOTTOM, LEFT, RIGHT = 1, 2, 4, 8
SIDES = {"TOP": TOP, "BOTTOM": BOTTOM, "LEFT": LEFT, "RIGHT": RIGHT}
STEP = {TOP: (0, 1), BOTTOM: (0, -1), LEFT: (-1, 0), RIGHT: (1, 0)}
# Lit path tiles glow warm with dark rails; dim ones are dark slate with pale rails, so the two stay apart in
# greyscale too (each rail is at least 3 : 1 against its floor, and so is a lit floor against a dim one). The
# board sits on a pale tray with a socket under every home.
SKY = "#7EC8E3"
FLOOR_LIT, WALL_LIT = "#FFD45C", "#B5430E"
FLOOR_DIM, WALL_DIM = "#4E566A", "#AEB6C6"
HIGHLIGHT = "#FFF1C2"
BASE, BASE_RIM, SOCKET = "#E4EAF3", "#8E9AB2", "#BCC6D6"
LOCK = pin.INK
START_PAD, GOAL_PAD = "#66BB6A", "#F06292"

FLOOR_H, WALL_H, WALL_T, TILE, TRACK = 0.25, 0.2, 0.13, 0.94, 0.28


def material(color, lit=True, extra=None):
    fields = {"color": color, "floats": [{"name": "_Lit", "value": 1 if lit else 0}]}
    if extra:
        fields["colors"] = [{"name": k, "value": v} for k, v in extra.items()]
    return {"type": "Material", "fields": fields}


MATERIALS = {
    # The shop's block skins recolour these shared four (TileMoveGame.TileSkin).
    "BlockFloorLit": material(FLOOR_LIT, extra={"_HColor": HIGHLIGHT}),
    "BlockWallLit": material(WALL_LIT, extra={"_HColor": HIGHLIGHT}),
    "BlockFloorDim": material(FLOOR_DIM, extra={"_HColor": "#E6EBF2"}),
    "BlockWallDim": material(WALL_DIM, extra={"_HColor": "#E6EBF2"}),
    "Lock": material(LOCK),
    "Socket": material(SOCKET),
    "Base": material(BASE),
    "BaseRim": material(BASE_RIM),
    "StartPad": material(START_PAD),
    "GoalPad": material(GOAL_PAD),
    "Shadow": material("#2B223060", lit=False),
}


def node(name, pos=None, comps=None, children=None, **kw):
    n = {"name": name}
    if pos is not None:
        n["position"] = [pin.r(v) for v in pos]
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    n.update(kw)
    return n


def mat(name):
    return "TileMove/" + name


def cube(name, pos, size, material_name, order=0):
    return node(name, pos, comps=[
        {"type": "Engine.MeshFilter", "fields": {"primitive": "CUBE"}},
        {"type": "Engine.MeshRenderer", "fields": {"materials": [mat(material_name)], "sortingOrder": order}},
    ], scale=[pin.r(s) for s in size])


def box_collider(name, layer, center, size, trigger):
    return {"name": name, "layer": layer, "components": [{"type": "Engine.BoxCollider", "fields": {
        "center": [pin.r(c) for c in center], "size": [pin.r(s) for s in size], "isTrigger": trigger}}]}


def kinematic():
    return {"type": "Engine.Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}


def lock_mark(at):
    """A plain padlock in the far corner of a bolted tile: a dark body with a pale keyhole, and its shackle
    standing up behind it so that the tilted view shows the arch."""
    x, y, z = at
    return [cube("LockBody", (x, y + 0.05, z - 0.02), (0.26, 0.1, 0.2), "Lock"),
            cube("LockHole", (x, y + 0.101, z - 0.03), (0.05, 0.004, 0.08), "BlockWallDim"),
            cube("LockShackleL", (x - 0.085, y + 0.14, z + 0.06), (0.045, 0.18, 0.045), "Lock"),
            cube("LockShackleR", (x + 0.085, y + 0.14, z + 0.06), (0.045, 0.18, 0.045), "Lock"),
            cube("LockShackleTop", (x, y + 0.23, z + 0.06), (0.215, 0.045, 0.045), "Lock")]


def tile_template(mask, fixed):
    """A tile: floor slab and walls on its closed sides (corner posts frame the openings), the trigger
    volume that meets other tiles and carries the path rays, the pick collider under it, a drop shadow; a
    bolted tile wears a lock. The volume is narrower than half a tile, so that a drag toward a corner passes
    the corners of the side tiles' volumes without touching them."""
    half = TILE / 2 - WALL_T / 2
    walls, names = [], []
    for side, (dx, dz), horizontal in ((TOP, (0, 1), True), (BOTTOM, (0, -1), True), (LEFT, (-1, 0), False),
                                       (RIGHT, (1, 0), False)):
        if mask & side:
            continue
        n = "W%d" % side
        size = (TILE, WALL_H, WALL_T) if horizontal else (WALL_T, WALL_H, TILE)
        walls.append(cube(n, (dx * half, WALL_H / 2, dz * half), size, "BlockWallDim"))
        names.append(n)
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        n = "P%d" % i
        walls.append(cube(n, (sx * half, WALL_H / 2, sz * half), (WALL_T + 0.02, WALL_H, WALL_T + 0.02), "BlockWallDim"))
        names.append(n)
    if fixed:
        walls += lock_mark((half - 0.2, 0, half - 0.2))
    # The track on the floor shows the openings at a glance: a hub and an arm toward every open side.
    if mask:
        walls.append(cube("Hub", (0, 0.015, 0), (TRACK, 0.03, TRACK), "BlockWallDim"))
        names.append("Hub")
        arm = (TILE / 2 - TRACK / 2) / 2 + TRACK / 4
        for side, (dx, dz) in STEP.items():
            if mask & side:
                n = "A%d" % side
                length = TILE / 2 - TRACK / 2 + 0.005
                size = (TRACK, 0.03, length) if dx == 0 else (length, 0.03, TRACK)
                off = TRACK / 2 + length / 2 - 0.005
                walls.append(cube(n, (dx * off, 0.015, dz * off), size, "BlockWallDim"))
                names.append(n)
    display = node("Display", children=[cube("Floor", (0, -FLOOR_H / 2, 0), (TILE, FLOOR_H, TILE), "BlockFloorDim")] + walls)
    shadow = node("Shadow", (0, 0.012, 0), comps=[
        {"type": "Engine.MeshFilter", "fields": {"primitive": "QUAD"}},
        {"type": "Engine.MeshRenderer", "fields": {"materials": [mat("Shadow")], "sortingOrder": 1}}],
        rotation=[90, 0, 0], active=False)
    children = [box_collider("Volume", "Collider", (0, 0.18, 0), (0.4, 0.44, 0.4), True)]
    if not fixed:
        children.append(box_collider("Pick", "Ground", (0, -0.2, 0), (0.98, 0.16, 0.98), False))
    children += [shadow, display]
    block = {"display": {"ref": "t", "path": "Display"},
             "platform": {"ref": "t", "path": "Display/Floor"},
             "walls": [{"ref": "t", "path": "Display/" + n} for n in names],
             "shadow": {"ref": "t", "path": "Shadow"},
             "activeMaterials": [mat("BlockFloorLit"), mat("BlockWallLit")],
             "deactiveMaterials": [mat("BlockFloorDim"), mat("BlockWallDim")],
             "RaycastDir": mask}
    return {"name": ("Fixed%d" if fixed else "Tile%d") % mask, "id": "t",
            "components": [kinematic(), {"type": "TileMoveGame.BlockItem", "fields": block}], "children": children}


def pin_character(path, skip=("Engine.Rigidbody2D",)):
    """The visual and the emote of a pin-pulling character template, reused as they are."""
    with open(os.path.join(ROOT, "assets/Resources", path + ".json")) as f:
        t = json.load(f)
    kids = {c.get("name"): c for c in t.get("children", [])}
    visual = kids["Display"]["children"][0] if "Display" in kids else kids["Visual"]
    return json.loads(json.dumps(visual)), json.loads(json.dumps(pin_emote()))


def pin_emote():
    with open(os.path.join(ROOT, "assets/Resources/PullThePin/Characters/Hero.json")) as f:
        t = json.load(f)
    return next(c for c in t["children"] if c.get("name") == "Emoji")


def person(visual, emote, vid, eid):
    """A flat person standing at the node's origin, kept upright toward the camera."""
    visual = dict(visual, id=vid, position=[0, 0.51, 0], scale=0.85)
    for c in visual.get("components", []):
        for k, v in c.get("fields", {}).items():
            if isinstance(v, dict) and v.get("ref") == "v":
                v["ref"] = vid
            if isinstance(v, list):
                for e in v:
                    if isinstance(e, dict) and e.get("ref") == "v":
                        e["ref"] = vid
    emote = dict(emote, id=eid, position=[0, 1.55, 0], scale=0.8)
    for c in emote.get("components", []):
        for k, v in c.get("fields", {}).items():
            if isinstance(v, dict) and v.get("ref") == "emo":
                v["ref"] = eid
    return node("Upright", comps=[{"type": "TileMoveGame.Billboard", "fields": {"mirrorByHeading": True}}],
                    children=[visual, emote])


def pad(color_name, ring_name):
    return [cube("Pad", (0, -FLOOR_H / 2, 0), (TILE, FLOOR_H, TILE), color_name),
            cube("Ring", (0, 0.02, 0), (0.56, 0.04, 0.56), ring_name)]


def start_template():
    visual, emote = pin_character("PullThePin/Characters/Hero")
    runner = node("Runner", layer="Character", comps=[
        {"type": "Engine.SphereCollider", "fields": {"center": [0, 0.3, 0], "radius": 0.2, "isTrigger": True}}],
        children=[node("Display", children=[person(visual, emote, "rv", "re")])])
    fields = {"raycastDir": "TOP", "animator": {"ref": "rv"}, "catcher": {"ref": "rv"},
              "display": {"ref": "s", "path": "Runner/Display"}, "character": {"ref": "s", "path": "Runner"},
              "emoji": {"ref": "re"}}
    return {"name": "Start", "id": "s", "components": [kinematic(), {"type": "TileMoveGame.StartBlock", "fields": fields}],
            "children": pad("StartPad", "BlockFloorLit") + [runner]}


def goal_template():
    visual, emote = pin_character("PullThePin/Characters/GirlLookA")
    girl = node("Girl", children=[person(visual, emote, "gv", "ge")])
    fields = {"raycastDir": "BOTTOM", "animator": {"ref": "gv"}, "emoji": {"ref": "ge"},
              "display": {"ref": "g", "path": "Girl"}}
    return {"name": "Goal", "id": "g", "components": [kinematic(), {"type": "TileMoveGame.EndBlock", "fields": fields}],
            "children": pad("GoalPad", "BlockFloorLit") +
            [box_collider("EndPoint", "EndPoint", (0, 0.18, 0), (1.1, 0.44, 1.1), True), girl]}


# ---- levels ----

# The shipped levels are made by `quartet-levelgen tilemove` and proven there by the level checker: each is
# (seed, fewest drags), chosen and looked at so that the series rises (fewest drags, then a smaller share of
# winning arrangements) and no two boards look alike.
LEVELS = [
    (5, 1), (6, 2), (1, 2), (10, 3), (1, 3), (6, 3), (2, 4), (9, 4), (8, 4), (3, 4),
    (10, 5), (6, 5), (4, 5), (8, 5), (3, 6), (6, 6), (7, 6), (9, 6), (10, 6), (2, 7),
]


def generate_levels(levelgen):
    for i, (seed, moves) in enumerate(LEVELS, 1):
        name = "TileMove_%d" % i
        args = [levelgen, "tilemove", "--seed", str(seed), "--moves", str(moves), "--name", name,
                "--assets", os.path.join(ROOT, "assets")]
        if moves == 1:
            args.append("--allow-single-move-win")
        subprocess.run(args, check=True)
    # Levels past the table are gone.
    i = len(LEVELS) + 1
    while os.path.exists(os.path.join(SCENES, "TileMove_%d.json" % i)):
        for path in (os.path.join(SCENES, "TileMove_%d.json" % i),
                     os.path.join(LEVELS_DIR, "TileMove_%d.solution.json" % i),
                     os.path.join(LEVELS_DIR, "TileMove_%d.unsolved.json" % i)):
            if os.path.exists(path):
                os.remove(path)
        i += 1


def main():
    for d in (DATA, os.path.join(RES, "Tiles")):
        os.makedirs(d, exist_ok=True)
        for f in os.listdir(d):
            if f.endswith(".json"):
                os.remove(os.path.join(d, f))
    for n, m in MATERIALS.items():
        pin.write(os.path.join(DATA, n + ".json"), m)
    for mask in range(16):
        for fixed in (False, True):
            t = tile_template(mask, fixed)
            pin.write(os.path.join(RES, "Tiles", t["name"] + ".json"), t)
    pin.write(os.path.join(RES, "Start.json"), start_template())
    pin.write(os.path.join(RES, "Goal.json"), goal_template())
    print("%d materials, 34 templates" % len(MATERIALS))
    if "--art-only" not in sys.argv:
        levelgen = os.environ.get("QUARTET_LEVELGEN", os.path.join(ROOT, "build", "quartet-levelgen"))
        generate_levels(levelgen)

if __name__ == "__main__":
    main()
