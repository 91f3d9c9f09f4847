#!/usr/bin/env python3
"""Art and levels of the tile-move game, as data.

Writes the shared tile materials (assets/Data/TileMove/), the tile, runner and goal templates
(assets/Resources/TileMove/), the level scenes (assets/Scenes/TileMove_N.json) and their scripts
(assets/Levels/TileMove_N.solution.json, .unsolved.json). The people are the pin-pulling game's own
(their visuals and emote are taken from its character templates), and the colours come from its palette.

A level is drawn as rows of tiles, far row first. Tile letters name the openings:
    |  top-bottom      -  left-right
    L  top-right       J  top-left       r  bottom-right     7  bottom-left
    T  left-right-bottom   ^  left-right-top   >  top-bottom-right   <  top-bottom-left
    +  every side      o  no opening
A leading '#' makes a fixed tile (it has no pick collider and lies outside the drag bounds).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pullthepin_art as pin  # noqa: E402  (the shared ink, palette helpers and file writer)

ROOT = pin.ROOT
DATA = os.path.join(ROOT, "assets/Data/TileMove")
RES = os.path.join(ROOT, "assets/Resources/TileMove")
SCENES = os.path.join(ROOT, "assets/Scenes")
LEVELS = os.path.join(ROOT, "assets/Levels")

TOP, BOTTOM, LEFT, RIGHT = 1, 2, 4, 8
SIDES = {"TOP": TOP, "BOTTOM": BOTTOM, "LEFT": LEFT, "RIGHT": RIGHT}
STEP = {TOP: (0, 1), BOTTOM: (0, -1), LEFT: (-1, 0), RIGHT: (1, 0)}
LETTERS = {"|": TOP | BOTTOM, "-": LEFT | RIGHT, "L": TOP | RIGHT, "J": TOP | LEFT, "r": BOTTOM | RIGHT,
           "7": BOTTOM | LEFT, "T": LEFT | RIGHT | BOTTOM, "^": LEFT | RIGHT | TOP, ">": TOP | BOTTOM | RIGHT,
           "<": TOP | BOTTOM | LEFT, "+": 15, "o": 0}

# Lit path tiles glow warm, dim ones are cool and greyed; the board is a deep slate tray on the sky.
SKY = "#7EC8E3"
FLOOR_LIT, WALL_LIT = "#FFD45C", "#E8791C"
FLOOR_DIM, WALL_DIM = "#D3DAE4", "#6F7B92"
HIGHLIGHT = "#FFF1C2"
BASE, BASE_RIM = pin.mix("#3E4C6E", pin.INK, 0.15), "#56668C"
BOLT = pin.mix(pin.INK, "#8A95A8", 0.35)
START_PAD, GOAL_PAD = "#66BB6A", "#F06292"

FLOOR_H, WALL_H, WALL_T, TILE, TRACK = 0.25, 0.3, 0.13, 0.94, 0.28


def material(color, lit=True, extra=None):
    fields = {"color": color, "floats": [{"name": "_Lit", "value": 1 if lit else 0}]}
    if extra:
        fields["colors"] = [{"name": k, "value": v} for k, v in extra.items()]
    return {"type": "Material", "fields": fields}


MATERIALS = {
    # The shop's block skins recolour these shared four ("_Color", "_HColor").
    "BlockFloorLit": material(FLOOR_LIT, extra={"_HColor": HIGHLIGHT}),
    "BlockWallLit": material(WALL_LIT, extra={"_HColor": HIGHLIGHT}),
    "BlockFloorDim": material(FLOOR_DIM, extra={"_HColor": "#E6EBF2"}),
    "BlockWallDim": material(WALL_DIM, extra={"_HColor": "#E6EBF2"}),
    "Bolt": material(BOLT),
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


def tile_template(mask, fixed):
    """A tile: floor slab and walls on its closed sides (corner posts frame the openings), the trigger
    volume that meets other tiles and carries the path rays, the pick collider under it, a drop shadow."""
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
        # Fixed tiles wear dark bolts at their corners instead of wall-coloured posts.
        walls.append(cube(n, (sx * half, (WALL_H + 0.04) / 2, sz * half), (WALL_T + 0.02, WALL_H + 0.04, WALL_T + 0.02),
                          "Bolt" if fixed else "BlockWallDim"))
        if not fixed:
            names.append(n)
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

# Each level is drawn solved; the scramble swaps (pairs of cells, column and row from the bottom) are applied
# to make the board the player meets, and the solution script undoes them in reverse order, each swap one
# drag of the first cell's tile onto the second. The unsolved script makes only the first `open` of them
# (or the given wrong drags).
LEVEL_LIST = []


def level(solved, start, goal, scramble, wrong=None, open_steps=1, best=None):
    rows = [line.split() for line in solved]
    n = len(rows)

    def at(c):
        return rows[n - 1 - c[1]][c[0]]

    def put(c, v):
        rows[n - 1 - c[1]][c[0]] = v

    for a, b in scramble:
        assert abs(a[0] - b[0]) + abs(a[1] - b[1]) == 1, "a swap is between tiles side by side"
        va, vb = at(a), at(b)
        assert not va.startswith("#") and not vb.startswith("#"), "fixed tiles do not move"
        put(a, vb)
        put(b, va)
    solution = [[b, a] for a, b in reversed(scramble)]
    if best:
        # The fewest swaps, as the level checker found them (homes in world units, one drag each).
        cols = len(rows[0])
        cell = lambda p: (int(round(p[0] + (cols - 1) / 2.0)), int(round(p[1] + (n - 1) / 2.0)))
        solution = [[cell(a), cell(b)] for a, b in best]
    unsolved = wrong if wrong is not None else solution[:open_steps]
    LEVEL_LIST.append(dict(rows=[" ".join(r) for r in rows], start=start, goal=goal, solution=solution,
                           unsolved=unsolved))


# 1. One swap puts the straight in line.
level(["o | o",
       "o | -",
       "o | o"], ("bottom", 1), ("top", 1), [((1, 1), (2, 1))], wrong=[[(0, 1), (1, 1)]],
      best=[((0, 0), (1, 0))])

# 2. A bend to the right, then up.
level(["o o |",
       "r - J",
       "| o o"], ("bottom", 0), ("top", 2), [((1, 1), (1, 0)), ((2, 2), (1, 2))],
      best=[((0, 1), (1, 1)), ((0, 0), (0, -1))])

# 3. A T-piece entered from below always turns left.
level(["| o o",
       "| o T",
       "L - T",
       "o o |"], ("bottom", 2), ("top", 0), [((2, 1), (2, 2)), ((0, 2), (1, 2)), ((1, 1), (1, 0)), ((0, 3), (1, 3))],
      best=[((-1, 1.5), (0, 1.5)), ((-1, 0.5), (0, 0.5)), ((0, -0.5), (0, -1.5))])

# 4. A fixed row of tiles leads the way to the goal.
level(["#- #- #7 #o",
       "| T | o",
       "o - L 7",
       "r 7 - |"], ("bottom", 3), ("left", 3),
      [((2, 2), (1, 2)), ((3, 1), (3, 0)), ((2, 1), (1, 1)), ((0, 2), (0, 1))],
      best=[((-0.5, 0.5), (0.5, 0.5)), ((-0.5, -0.5), (0.5, -0.5)), ((1.5, -0.5), (1.5, -1.5))])

# 5. The first square board: in from the left, out at the right.
level(["o o r -",
       "7 r J o",
       "o | o -",
       "- J o |"], ("left", 0), ("right", 3),
      [((3, 3), (3, 2)), ((1, 1), (2, 1)), ((1, 0), (0, 0)), ((2, 2), (2, 3))],
      best=[((0.5, 1.5), (0.5, 0.5)), ((1.5, 1.5), (1.5, 0.5)), ((-0.5, -0.5), (0.5, -0.5)), ((-1.5, -1.5), (-0.5, -1.5))])

# 6. Five rows: two bends to the right.
level(["- o 7 |",
       "o | r J",
       "7 o | -",
       "r - J <",
       "| T o L"], ("bottom", 0), ("top", 3),
      [((0, 1), (1, 1)), ((2, 3), (2, 4)), ((3, 4), (3, 3)), ((1, 1), (1, 0)), ((2, 1), (3, 1)), ((2, 2), (1, 2))],
      best=[((-0.5, 1), (0.5, 1)), ((-0.5, 0), (0.5, 0)), ((-0.5, -1), (-0.5, -2)), ((-1.5, -1), (-0.5, -1))])

# 7. In along a fixed bottom row; the T-piece turns the path back.
level(["7 o | r",
       "o r - J",
       "- | T o",
       "| L < 7",
       "#- #- #J #o"], ("left", 0), ("right", 4),
      [((2, 1), (3, 1)), ((1, 2), (2, 2)), ((3, 3), (3, 4)), ((1, 3), (0, 3)), ((1, 1), (1, 2)), ((2, 3), (2, 2)), ((0, 2), (0, 1)),
       ((3, 2), (3, 1))],
      best=[((1.5, 2), (1.5, 1)), ((-1.5, 1), (-0.5, 1)), ((0.5, 1), (0.5, 0)), ((0.5, 0), (0.5, -1))])

# 8. Down from a fixed top row, zigzag to the right.
level(["#| #- #- #o",
       "L 7 | T",
       "- | J o",
       "| L - 7",
       "^ r o L"], ("top", 0), ("right", 0),
      [((0, 3), (0, 2)), ((1, 2), (2, 2)), ((3, 1), (3, 2)), ((1, 1), (0, 1)), ((3, 0), (2, 0)), ((1, 3), (2, 3))],
      best=[((-1.5, 1), (-0.5, 1)), ((-1.5, 1), (-1.5, 0)), ((0.5, -1), (1.5, -1)), ((-0.5, -1), (0.5, -1)), ((1.5, -1), (1.5, -2))])

# 9. From the right side down to the goal at the bottom left.
level(["- o | 7",
       "o J o -",
       "| o r -",
       "L T | o",
       "r - J o"], ("right", 2), ("bottom", 0),
      [((0, 0), (1, 0)), ((2, 2), (2, 3)), ((3, 2), (3, 1)), ((2, 0), (3, 0)), ((1, 0), (1, 1)), ((2, 1), (1, 1))],
      best=[((0.5, 1), (0.5, 0)), ((1.5, 1), (1.5, 0)), ((-0.5, -1), (0.5, -1)), ((-1.5, -1), (-0.5, -1)), ((-1.5, -1), (-1.5, -2)), ((0.5, -2), (1.5, -2))])

# 10. The long snake.
level(["| o o o",
       "L - - 7",
       "o > - J",
       "o L - 7",
       "o o o |"], ("bottom", 3), ("top", 0),
      [((0, 3), (0, 2)), ((1, 2), (1, 3)), ((3, 3), (3, 4)), ((1, 1), (2, 1)), ((3, 2), (2, 2)), ((0, 4), (1, 4)),
       ((2, 0), (3, 0))],
      best=[((-1.5, 2), (-0.5, 2)), ((0.5, 2), (1.5, 2)), ((0.5, 2), (0.5, 1)), ((-1.5, 1), (-1.5, 0)), ((-0.5, 1), (-0.5, 0)), ((-0.5, -1), (0.5, -1)), ((0.5, -2), (1.5, -2))])



def parse(rows):
    """Cells by (column, row from the bottom): (openings, fixed)."""
    cells = {}
    n = len(rows)
    for i, line in enumerate(rows):
        for c, tok in enumerate(line.split()):
            fixed = tok.startswith("#")
            cells[(c, n - 1 - i)] = (LETTERS[tok.lstrip("#")], fixed)
    return cells


def side_cell(side, index, cols, nrows):
    """The outside cell of a start or goal on a side of the board, and the direction it faces inward."""
    return {"bottom": ((index, -1), TOP), "top": ((index, nrows), BOTTOM),
            "left": ((-1, index), RIGHT), "right": ((cols, index), LEFT)}[side]


def world(cell, cols, nrows):
    return (cell[0] - (cols - 1) / 2.0, cell[1] - (nrows - 1) / 2.0)


def look_y(direction):
    return {TOP: 0, RIGHT: 90, BOTTOM: 180, LEFT: -90}[direction]


def side_name(d):
    return next(k for k, v in SIDES.items() if v == d)


def event(method):
    return {"target": {"ref": "game"}, "component": "TileMoveGame.Game", "method": method}


def build_scene(name, lv):
    rows = lv["rows"]
    cells = parse(rows)
    nrows = len(rows)
    cols = max(c for c, _ in cells) + 1
    movable = [k for k, (_, fixed) in cells.items() if not fixed]
    mx = [world(k, cols, nrows) for k in movable]
    min_range = [min(p[0] for p in mx), 0, min(p[1] for p in mx)]
    max_range = [max(p[0] for p in mx), 0, max(p[1] for p in mx)]
    for k, (_, fixed) in cells.items():
        if fixed:
            x, z = world(k, cols, nrows)
            inside = min_range[0] - 0.5 < x < max_range[0] + 0.5 and min_range[2] - 0.5 < z < max_range[2] + 0.5
            assert not inside, "%s: fixed tile %s lies within reach of the drag bounds" % (name, k)
    (scell, sdir), (gcell, gdir) = side_cell(*lv["start"], cols, nrows), side_cell(*lv["goal"], cols, nrows)

    tiles = []
    for (c, rr) in sorted(cells, key=lambda k: (-k[1], k[0])):
        mask, fixed = cells[(c, rr)]
        x, z = world((c, rr), cols, nrows)
        tiles.append({"template": "TileMove/Tiles/%s%d" % ("Fixed" if fixed else "Tile", mask),
                      "name": "Tile_%d_%d" % (c, rr), "position": [pin.r(x), 0, pin.r(z)]})
    sx, sz = world(scell, cols, nrows)
    gx, gz = world(gcell, cols, nrows)

    # The view: a fixed tilt; the board with its runner and goal centred in the play area between the top
    # band (a tenth of the height) and the bottom band (about an eighth), with a margin at the sides.
    pitch = 52.0
    xs = [world(k, cols, nrows)[0] for k in list(cells) + [scell, gcell]]
    zs = [world(k, cols, nrows)[1] for k in list(cells) + [scell, gcell]]
    cx, cz = (min(xs) + max(xs)) / 2.0, (min(zs) + max(zs)) / 2.0
    half_w = (max(xs) - min(xs)) / 2.0 + 0.5 + 0.55
    tall = (max(zs) - min(zs) + 1) * math.sin(math.radians(pitch)) + 1.6  # tiles, then people standing up
    size = max(half_w / (540.0 / 960.0), tall / (2 * 0.72))
    fwd = (0, -math.sin(math.radians(pitch)), math.cos(math.radians(pitch)))
    up = (0, math.cos(math.radians(pitch)), math.sin(math.radians(pitch)))
    # The play area's centre sits 2.5 % of the height above the picture's centre; people stand above
    # their tiles, so the view looks a little above the board's middle.
    shift = 0.025 * 2 * size - 0.35
    target = (cx, -0.1, cz)
    cam = [target[i] - fwd[i] * 30 - up[i] * shift for i in range(3)]

    # The levels' backdrop of hills and clouds, stood up far behind the board and facing the camera.
    back = [target[i] + fwd[i] * 40 for i in range(3)]
    h = size
    def blob(name, kind, at, wh, color, order):
        return node(name, comps=[{"type": "Engine.SpriteRenderer", "fields": {
            "shape": kind, "size": [pin.r(wh[0]), pin.r(wh[1])], "color": color, "sortingOrder": order,
            "sortingLayer": "Background", "offset": [pin.r(at[0]), pin.r(at[1])]}}])
    backdrop = node("Backdrop", back, rotation=[pitch, 0, 0], children=[
        blob("Hill1", "CIRCLE", (-0.35 * h, -1.05 * h), (1.1 * h, 0.62 * h), "#a5d6a7", -20),
        blob("Hill2", "CIRCLE", (0.45 * h, -1.1 * h), (1.25 * h, 0.75 * h), "#81c784", -19),
        blob("Cloud1", "CAPSULE", (-0.3 * h, 0.8 * h), (0.27 * h, 0.09 * h), "#ffffffcc", -18),
        blob("Cloud2", "CAPSULE", (0.32 * h, 0.7 * h), (0.2 * h, 0.065 * h), "#ffffffaa", -18)])

    base_w, base_d = cols + 0.36, nrows + 0.36
    board_children = tiles
    objects = [
        {"name": "Board Camera", "tag": "MainCamera", "position": [pin.r(v) for v in cam], "rotation": [pitch, 0, 0],
         "components": [{"type": "Engine.Camera", "fields": {"orthographicSize": pin.r(size), "depth": 1,
                                                            "depthTest": True, "backgroundColor": SKY,
                                                            "farClipPlane": 100}}]},
        {"name": "Game", "id": "game", "components": [{"type": "TileMoveGame.Game", "fields": {
            "mainCamera": {"ref": "cam"}, "startBlock": {"ref": "start"}, "endBlock": {"ref": "goal"},
            "minRange": min_range, "maxRange": max_range, "levelParent": {"ref": "board"}}}]},
        backdrop,
        {"name": "Tray", "children": [
            cube("Base", (0, -FLOOR_H - 0.2, 0), (base_w, 0.4, base_d), "Base"),
            cube("Rim", (0, -FLOOR_H - 0.44, 0), (base_w + 0.22, 0.14, base_d + 0.22), "BaseRim")]},
        {"name": "Board", "id": "board", "components": [{"type": "Engine.EventTrigger", "fields": {"triggers": [
            {"eventID": "PointerDown", "callback": [event("OnPointerDown")]},
            {"eventID": "Drag", "callback": [event("OnDrag")]},
            {"eventID": "PointerUp", "callback": [event("OnPointerUp")]}]}}], "children": board_children},
        {"template": "TileMove/Start", "name": "Start", "id": "start", "position": [pin.r(sx), 0, pin.r(sz)],
         "rotation": [0, look_y(sdir), 0], "overrides": {"TileMoveGame.StartBlock": {"raycastDir": side_name(sdir)}}},
        {"template": "TileMove/Goal", "name": "Goal", "id": "goal", "position": [pin.r(gx), 0, pin.r(gz)],
         "rotation": [0, look_y(gdir), 0], "overrides": {"TileMoveGame.EndBlock": {"raycastDir": side_name(gdir)}}},
    ]
    objects[0]["id"] = "cam"
    return {"objects": objects}, (cols, nrows)


def script(name, drags, dims, t0=1.0):
    """Presses at a tile's centre and drags it through the listed cells, one cell per 0.3 s."""
    cols, nrows = dims
    actions, t = [], t0
    for cells in drags:
        x, z = world(cells[0], cols, nrows)
        actions.append({"t": pin.r(t), "press": [pin.r(x), 0, pin.r(z)]})
        t += 0.1
        for cell in cells[1:]:
            x, z = world(cell, cols, nrows)
            actions.append({"t": pin.r(t), "drag": [pin.r(x), 0, pin.r(z)], "duration": 0.3})
            t += 0.35
        actions.append({"t": pin.r(t), "release": True})
        t += 0.9
    return {"level": name, "actions": actions}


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
    for i, lv in enumerate(LEVEL_LIST, 1):
        name = "TileMove_%d" % i
        scene, dims = build_scene(name, lv)
        pin.write(os.path.join(SCENES, name + ".json"), scene)
        pin.write(os.path.join(LEVELS, name + ".solution.json"), script(name, lv["solution"], dims))
        pin.write(os.path.join(LEVELS, name + ".unsolved.json"), script(name, lv["unsolved"], dims))
    print("%d materials, 34 templates, %d levels" % (len(MATERIALS), len(LEVEL_LIST)))


if __name__ == "__main__":
    main()
