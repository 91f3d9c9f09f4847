#!/usr/bin/env python3
"""Builds the pin-pulling level scenes and their scripted solutions and failing scripts.

Each level is written as a few lines of Python below (ground, walls, pins, characters, liquids and items in
world units); running the script writes assets/Scenes/PullThePin_N.json and assets/Levels/PullThePin_N.*.json.
A pin is placed by its handle and the side it is pulled to; its bar trails behind the handle. Scripts name
pins by name; a tap lands on the middle of the bar (nearer the handle where the middle is behind the frame).
A move that is only a trap (an anvil, a rock, a bomb or lava over someone's head) is named a decoy in the
solution file. The numbers of the builders below are the levels' places in the play order.

    python3 scripts/pullthepin_levels.py            # every level
    python3 scripts/pullthepin_levels.py 3 4        # only these
After a change, `build/quartet-levelcheck` and `build/quartet-levelcheck --explore` say whether the levels
still win, lose and stay puzzles.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pullthepin_art import write  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "Scenes")
LEVELS = os.path.join(ROOT, "assets", "Levels")

GROUND_TOP = -4.0   # the top of the main ground
HALF_HEIGHT = 0.6   # a character's feet are this far below its origin
FIRST_TAP = 1.0     # seconds into the level of the first scripted move

DIRS = {"R": ((1, 0), 0), "L": ((-1, 0), 180), "U": ((0, 1), 90), "D": ((0, -1), 270)}


def r(v):
    return round(v, 3)


def sprite(shape, size, color, order, layer="Default", offset=(0, 0), **kw):
    f = {"shape": shape, "size": [r(size[0]), r(size[1])], "color": color, "sortingOrder": order,
         "sortingLayer": layer, "offset": [r(offset[0]), r(offset[1])]}
    f.update(kw)
    return {"type": "Engine.SpriteRenderer", "fields": f}


def ref(i):
    return {"ref": i}


class Level:
    def __init__(self, number, frame=(0.0, 0.0, 6.6, 9.0), tutorial=None):
        self.name = "PullThePin_%d" % number
        self.frame = frame
        self.objects = []
        self.chars = []
        self.pins = []
        self.pin_geo = {}
        self.pin_moves = {}  # name: (dx, dy, elevator) of one pull
        self.ropes = {}
        self.sliders = {}  # name: (rest point of its mirror, far end)
        self.blocks = 0
        self.scripts = {}
        self.ignore = []
        self.decoys = []  # moves that lose whenever they are made: traps, no part of the answer
        self.spawners = 0
        self.tutorial = tutorial
        self.game_fields = {}  # more controller fields (projectile templates)

    # -- scenery -----------------------------------------------------------------------------------------------
    def block(self, x, y, w, h, color="#8d6e63", grass=True, layer="Ground", skin=False,
              rotation=0):
        """A solid block centred at (x, y). With `skin` it wears the shop's block colours: its body takes the
        shared block material's "_Color" and its grass the "_HColor"."""
        self.blocks += 1
        body = {"cornerRadius": 0.06}
        top = {"offset": (0, h / 2 - 0.09), "cornerRadius": 0.06}
        if skin:
            color = "#FFFFFF"
            body.update(material="Blocks/BlockMaterial")
            top.update(material="Blocks/BlockMaterial", materialColor="_HColor")
        b = {"name": "Block%d" % self.blocks, "layer": layer, "position": [r(x), r(y), 0],
             "components": [{"type": "Engine.BoxCollider2D", "fields": {"size": [r(w), r(h)]}},
                            sprite("ROUNDED_RECT", (w, h), color, 0, **body)]}
        if rotation:
            b["rotation"] = rotation
        if grass:
            b["children"] = [{"name": "Grass", "components": [
                sprite("ROUNDED_RECT", (w, 0.18), "#FFFFFF" if skin else "#66bb6a", 1, **top)]}]
        self.objects.append(b)

    def ground(self, x0, x1, top=GROUND_TOP, depth=1.2):
        self.block((x0 + x1) / 2, top - depth / 2, x1 - x0, depth)

    def wall(self, x, y0, y1, w=0.3):
        self.block(x, (y0 + y1) / 2, w, y1 - y0, color="#78909c", grass=False, skin=True)

    def shelf(self, x0, x1, y, h=0.3):
        """A stone ledge whose top is at y."""
        self.block((x0 + x1) / 2, y - h / 2, x1 - x0, h, color="#8d6e63")

    def deadzone(self, x0, x1, y, h=0.6):
        """A trigger that takes whatever falls into it (a chasm's bottom)."""
        self.blocks += 1
        self.objects.append({"name": "Pit%d" % self.blocks, "layer": "DeadZone", "position": [r((x0 + x1) / 2), r(y), 0],
                             "components": [{"type": "Engine.BoxCollider2D", "fields": {"size": [r(x1 - x0), h], "isTrigger": True}}]})

    def endpoint(self, x, top=GROUND_TOP):
        y = top + HALF_HEIGHT
        self.objects.append({"name": "EndPoint", "layer": "EndPoint", "position": [r(x), r(y), 0],
                             "components": [{"type": "Engine.BoxCollider2D", "fields": {"size": [0.5, 1.2], "isTrigger": True}}],
                             "children": [
                                 {"name": "Pole", "components": [sprite("RECT", (0.08, 1.6), "#5d4037", 2, offset=(0.3, 0.2))]},
                                 {"name": "Flag", "components": [sprite("TRIANGLE", (0.6, 0.5), "#e53935", 3, offset=(0.6, 0.75), rotation=-90)]},
                                 {"name": "Mat", "components": [sprite("ROUNDED_RECT", (1.0, 0.12), "#ffca28", 2, offset=(0, -0.56))]}]})

    # -- characters --------------------------------------------------------------------------------------------
    def hero(self, x, top=GROUND_TOP, speed=0.5, facing=1, name="Hero"):
        self.chars.append({"template": "PullThePin/Characters/Hero", "name": name,
                           "position": [r(x), r(top + HALF_HEIGHT), 0],
                           "overrides": {"PullThePinGame.Zombie": {"speed": speed, "direction": [facing, 0]}}})

    def girl(self, x, top=GROUND_TOP, speed=0.0, facing=-1, name="Girl", tied=None, hang=None):
        g = {"template": "PullThePin/Characters/Human", "name": name, "id": name.lower(),
             "position": [r(x), r(top + HALF_HEIGHT), 0],
             "overrides": {"PullThePinGame.Human": {"speed": speed, "direction": [facing, 0]}}}
        if tied:
            g["overrides"]["PullThePinGame.Human"]["tieState"] = tied
        if hang is not None:
            g["components"] = [{"type": "Engine.DistanceJoint2D",
                                "fields": {"connectedAnchor": [r(x), r(hang)], "maxDistanceOnly": True}}]
        self.chars.append(g)
        return name.lower()

    def character(self, template, name, x, top=GROUND_TOP, overrides=None):
        c = {"template": template, "name": name, "id": name.lower(), "position": [r(x), r(top + HALF_HEIGHT), 0]}
        if overrides:
            c["overrides"] = overrides
        self.chars.append(c)

    def rope(self, girl_id, x, hang, name="Rope"):
        self.objects.append({"template": "PullThePin/Rope", "name": name, "position": [r(x), r(hang), 0],
                             "overrides": {"PullThePinGame.RopeItem": {
                                 "item": ref(girl_id), "distanceJoint": ref(girl_id),
                                 "RopeCutEvent": [{"target": ref(girl_id), "component": "PullThePinGame.Character",
                                                   "method": "TriggerUnTie"}]}}})
        self.ropes[name] = (x, hang)

    # -- pins --------------------------------------------------------------------------------------------------
    def pin(self, name, x, y, pull, length=3, travel=None, kind="Pin"):
        """A pin with its handle at (x, y) pulled toward `pull` (R, L, U, D); the bar trails `length` behind."""
        (dx, dy), rot = DIRS[pull]
        travel = travel if travel is not None else length + 0.4
        tmpl = "PullThePin/Pins/%s%d" % (kind, length)
        self.pins.append({"template": tmpl, "name": name, "id": name, "position": [r(x), r(y), -1], "rotation": rot,
                          "overrides": {"PullThePinGame.Pin": {"targetPoint": ref(name + "T")}}})
        self.pins.append({"name": name + "T", "id": name + "T", "position": [r(x + dx * travel), r(y + dy * travel), -1]})
        # A tap lands on the middle of the bar, or nearer the handle where the middle lies behind the frame.
        back = length / 2
        while back > 0.4 and abs(x - dx * back) > 2.9:
            back -= 0.1
        self.pin_geo[name] = (x - dx * back, y - dy * back)
        self.pin_moves[name] = (dx * travel, dy * travel, kind.startswith("Elevator"))

    def portals(self, a, b, color="Teal", name="Portals"):
        """A portal pair, its two ends placed apart (the pair's own template with the ends moved)."""
        with open(os.path.join(ROOT, "assets", "Resources", "PullThePin", "Hazards", "PortalPair%s.json" % color)) as f:
            pair = json.load(f)
        text = json.dumps(pair)
        for old, new in (('"pp"', '"%sPair"' % name), ('"A"', '"%sA"' % name), ('"B"', '"%sB"' % name)):
            text = text.replace(old, new)
        pair = json.loads(text)
        pair["name"] = name
        for end, at in zip(pair["children"], (a, b)):
            end["position"] = [r(at[0]), r(at[1]), 0]
        self.objects.append(pair)

    def slider(self, name, x, y, rotation, length=2.0):
        """A mirror slider whose track runs along its up axis; its mirror rests at the track's low end."""
        import math
        a = math.radians(rotation)
        up = (-math.sin(a), math.cos(a))
        self.objects.append({"template": "PullThePin/Pins/MirrorSlider", "name": name, "id": name,
                             "position": [r(x), r(y), -1], "rotation": rotation})
        self.sliders[name] = ((x - up[0] * length, y - up[1] * length), (x + up[0] * length, y + up[1] * length))

    def spawner(self, kind, x, y, count, direction=(0, 0)):
        self.spawners += 1
        t = kind.capitalize()
        self.objects.append({"name": "%sSpawner%d" % (t, self.spawners), "position": [r(x), r(y), 0],
                             "components": [{"type": "PullThePinGame.Water2D.LiquidSpawner", "fields": {
                                 "dropTemplate": "PullThePin/Drops/" + t, "dropType": kind.upper(),
                                 "DropCount": count, "Direction": list(direction)}}]})

    def item(self, template, name, x, y, rotation=0, overrides=None, extra=None):
        o = {"template": template, "name": name, "id": name, "position": [r(x), r(y), 0]}
        if rotation:
            o["rotation"] = rotation
        if overrides:
            o["overrides"] = overrides
        if extra:
            o.update(extra)
        self.objects.append(o)

    # -- scripts -----------------------------------------------------------------------------------------------
    def script(self, kind, moves, spacing=1.2):
        """A scripted play: moves are pin or rope names, or (name, seconds to wait before it)."""
        actions, t = [], FIRST_TAP
        out = {}  # elevator pins standing at their far end
        for m in moves:
            if isinstance(m, tuple):
                m, wait = m
                t += wait
            if m in self.pin_geo:
                x, y = self.pin_geo[m]
                dx, dy, elevator = self.pin_moves[m]
                if out.get(m):
                    x, y = x + dx, y + dy
                if elevator:
                    out[m] = not out.get(m)
                actions += [{"t": r(t), "press": [r(x), r(y)]}, {"t": r(t + 0.1), "release": True}]
            elif m in self.sliders:
                (x0, y0), (x1, y1) = self.sliders[m]
                if out.get(m):
                    (x0, y0), (x1, y1) = (x1, y1), (x0, y0)
                out[m] = not out.get(m)
                actions += [{"t": r(t), "press": [r(x0), r(y0)]},
                            {"t": r(t + 0.02), "drag": [r(x1), r(y1)], "duration": 0.3},
                            {"t": r(t + 0.4), "release": True}]
            elif m in self.ropes:
                x, hang = self.ropes[m]
                y = hang - 0.3
                actions += [{"t": r(t), "press": [r(x - 0.35), r(y)]},
                            {"t": r(t + 0.02), "drag": [r(x + 0.35), r(y)], "duration": 0.15},
                            {"t": r(t + 0.25), "release": True}]
            else:
                raise KeyError("%s: no move named %s" % (self.name, m))
            t += spacing
        self.scripts[kind] = actions

    # -- output ------------------------------------------------------------------------------------------------
    def scene(self):
        cx, cy, w, h = self.frame
        game = {"name": "Game", "id": "game", "components": [{"type": "PullThePinGame.Game", "fields": {
            "charactersParent": ref("chars"), "pinsParent": ref("pins"),
            "hitFXTemplate": "PullThePin/Effects/HitFX", "smokeFXTemplate": "PullThePin/Effects/SmokeFX",
            "explosionFXTemplate": "PullThePin/Effects/ExplosionFX", "duckPref": "PullThePin/SubChars/Duck",
            "fatGuyPref": "PullThePin/SubChars/FatGuy", "cutterObj": "PullThePin/Effects/Cutter",
            "frameCenter": [r(cx), r(cy)], "frameSize": [r(w), r(h)]}}]}
        game["components"][0]["fields"].update(self.game_fields)
        if self.tutorial:
            game["components"][0]["fields"]["tutorial"] = ref("tutorial")
        surface = {"name": "TouchSurface", "layer": "UI", "position": [0, 0, 1], "components": [
            {"type": "Engine.BoxCollider2D", "fields": {"size": [16, 24], "isTrigger": True}},
            {"type": "Engine.EventTrigger", "fields": {"triggers": [
                {"eventID": e, "callback": [{"target": ref("game"), "component": "PullThePinGame.Game", "method": "On" + e}]}
                for e in ("PointerDown", "Drag", "PointerUp")]}}]}
        backdrop = {"name": "Backdrop", "position": [0, 0, 5], "children": [
            {"name": "Hill1", "components": [sprite("CIRCLE", (9, 5), "#a5d6a7", -20, "Background", (-3, GROUND_TOP - 1.6))]},
            {"name": "Hill2", "components": [sprite("CIRCLE", (10, 6), "#81c784", -19, "Background", (4, GROUND_TOP - 2.2))]},
            {"name": "Cloud1", "components": [sprite("CAPSULE", (2.2, 0.7), "#ffffffcc", -18, "Background", (-2.0, cy + h / 2 + 0.2))]},
            {"name": "Cloud2", "components": [sprite("CAPSULE", (1.6, 0.5), "#ffffffaa", -18, "Background", (2.2, cy + h / 2 - 0.5))]}]}
        dead = {"name": "DeadZone", "layer": "DeadZone", "position": [0, -9.5, 0],
                "components": [{"type": "Engine.BoxCollider2D", "fields": {"size": [30, 2], "isTrigger": True}}]}
        objs = [game, surface, {"name": "Characters", "id": "chars", "children": self.chars},
                {"name": "Pins", "id": "pins", "children": self.pins}, backdrop] + self.objects + [dead]
        if self.tutorial:
            pts = [{"name": "P%d" % i, "position": [r(p[0]), r(p[1]), 0]} for i, p in enumerate(self.tutorial)]
            objs.append({"name": "HandPath", "id": "handpath", "position": [0, 0, -2], "children": pts})
            objs.append({"template": "PullThePin/TutorialHand", "name": "TutorialHand", "id": "tutorial",
                         "position": [0, 0, -2], "overrides": {"HandTutorialPath": {"pointsRoot": ref("handpath")}}})
        return {"objects": objs}

    def write(self):
        write(os.path.join(SCENES, self.name + ".json"), self.scene())
        for old in os.listdir(LEVELS):
            if old.startswith(self.name + ".") and old.endswith(".json"):
                os.remove(os.path.join(LEVELS, old))
        for kind, actions in self.scripts.items():
            s = {"level": self.name, "actions": actions}
            if kind == "solution" and (self.ignore or self.decoys):
                s["explore"] = {}
                if self.ignore:
                    s["explore"]["ignore"] = self.ignore
                if self.decoys:
                    s["explore"]["decoys"] = self.decoys
            write(os.path.join(LEVELS, "%s.%s.json" % (self.name, kind)), s)


LEVEL_BUILDERS = {}


def level(n):
    def deco(fn):
        LEVEL_BUILDERS[n] = fn
        return fn
    return deco


def cup(L, x0, x1, floor_y, wall_h, left=True, right=True):
    """Two walls standing on a pin floor at floor_y, from x0 to x1."""
    if left:
        L.wall(x0, floor_y - 0.15, floor_y + wall_h)
    if right:
        L.wall(x1, floor_y - 0.15, floor_y + wall_h)


def frame_walls(L, y0=GROUND_TOP, y1=4.4, half=3.3):
    L.wall(-half, y0, y1)
    L.wall(half, y0, y1)


# ---------------------------------------------------------------------------------------------------------------
# The levels.

@level(1)
def level1():
    """The gesture: pull the gate up; the pin under the lava is the one to leave alone."""
    L = Level(1, frame=(0, -0.6, 6.6, 7.4), tutorial=[(0.0, -2.6), (0.0, -0.6)])
    frame_walls(L, y1=3.0)
    L.ground(-3.3, 3.3)
    L.hero(-2.4)
    L.girl(2.3)
    L.pin("Gate", 0.0, -1.2, "U", length=3, travel=3.4)
    cup(L, 1.0, 3.15, -0.7, 1.6, right=False)
    L.pin("LavaPin", 0.8, -0.7, "L", length=3, travel=3.3)
    L.spawner("lava", 2.1, -0.2, 26)
    L.script("solution", [("Gate", 0.5)])
    L.script("fail", ["LavaPin"])
    return L


@level(2)
def level2():
    """Water puts out lava: pour the water, then let the rest down, then open the gate."""
    L = Level(2, frame=(0, -0.2, 6.6, 8.2), tutorial=[(1.2, 1.6), (-0.4, 1.6)])
    frame_walls(L, y1=3.8)
    L.ground(-3.3, 3.3)
    L.hero(-2.6)
    L.girl(2.4)
    L.pin("Gate", -1.4, -1.4, "U", length=3, travel=3.6)
    cup(L, -0.2, 3.15, -0.4, 1.6, right=False)
    L.pin("LavaPin", -0.45, -0.4, "L", length=4, travel=4.0)
    L.spawner("lava", 1.5, 0.1, 22)
    cup(L, -0.2, 3.15, 1.6, 1.6, right=False)
    L.pin("WaterPin", -0.45, 1.6, "L", length=4, travel=4.0)
    L.spawner("water", 1.5, 2.1, 40)
    L.script("solution", ["WaterPin", ("LavaPin", 2.5), ("Gate", 1.0)])
    L.script("fail", ["LavaPin"])
    return L


@level(14)
def level14():
    """Water first: it puts out the lava below, then either floor may go."""
    L = Level(14, frame=(0, 0.3, 6.6, 9.4))
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.girl(0.4)
    # Lava chamber over the girl.
    L.wall(-2.2, -1.15, 1.2)
    L.wall(2.2, -1.15, 1.2)
    L.pin("Floor", 2.6, -1.0, "R", length=5)
    L.spawner("lava", 0, -0.5, 24)
    # The hero's chamber (left) and the water tank (right) above it.
    cup(L, -1.75, -0.55, 1.4, 1.8)
    L.pin("HeroPin", -2.0, 1.4, "L", length=2)
    L.hero(-1.15, top=1.51)
    cup(L, 0.2, 2.0, 1.4, 1.8)
    L.pin("WaterPin", 2.25, 1.4, "R", length=2)
    L.spawner("water", 1.1, 2.3, 40)
    trap(L, "Weapons/Bomb", "Bomb", -1.15, y=3.55, handle=-0.15)
    L.script("solution", ["WaterPin", ("Floor", 2.5), "HeroPin"])
    L.script("fail", ["Floor"])
    L.script("fail2", ["BombPin"])
    return L


@level(3)
def level3():
    """Gas rises and waits under the lid of the hut, held in by the spring wall at its far side: slide the lid
    away so that it floats off, then let the hero through the hut; the anvil over the girl is a trap."""
    L = Level(3, frame=(0, 0.0, 6.6, 8.8))
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.6)
    L.pin("Gate", -1.07, -1.9, "U", length=2, travel=2.6)
    L.pin("Lid", 1.15, -2.3, "R", length=2, travel=2.4)
    # The hut's far side is a spring wall hanging to just above the hero's head: it keeps the gas in.
    L.item("PullThePin/Hazards/SpringWall", "Spring", 1.02, -1.98)
    L.spawner("gas", 0.05, -3.3, 20)
    L.girl(2.6)
    trap(L, "Hazards/Anvil", "Anvil", 2.45, y=0.2)
    L.script("solution", ["Lid", ("Gate", 2.0)])
    L.script("fail", ["Gate"])
    L.script("fail2", ["AnvilPin"])
    return L

@level(26)
def level26():
    """The bridge is a trapdoor under the prisoner's pen: slide it out to drop him, slide it back, then open the
    gates; the anvil over the girl is a trap."""
    L = Level(26, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, -0.8)
    L.ground(0.8, 3.3)
    L.deadzone(-0.8, 0.8, -4.6, h=0.5)
    L.hero(-2.6)
    L.pin("HeroGate", -0.95, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/Prisoner", "Prisoner", 0.0,
                overrides={"PullThePinGame.Prisoner": {"speed": 0.5}})
    L.pin("Bridge", 1.1, -4.11, "R", length=2, travel=1.9, kind="ElevatorPin")
    L.pin("GirlGate", 0.95, -1.9, "U", length=2, travel=2.6)
    L.girl(2.7)
    trap(L, "Hazards/Anvil", "Anvil", 2.45, y=1.0)
    L.script("solution", ["Bridge", ("Bridge", 1.5), "HeroGate", "GirlGate"])
    L.script("fail", ["GirlGate"])
    L.script("fail2", ["AnvilPin"])
    return L

@level(11)
def level11():
    """The girl hangs over the chasm: slide the bridge under her before cutting her down; the lava is a trap."""
    L = Level(11, frame=(0, 0.0, 6.6, 8.8))
    frame_walls(L)
    L.ground(-3.3, -0.8)
    L.ground(0.8, 3.3)
    L.deadzone(-0.8, 0.8, -4.9)
    L.hero(-2.5)
    L.wall(-1.5, -4.0, -3.5, w=0.1)
    L.pin("Bridge", 0.9, -4.11, "L", length=3, travel=2.0, kind="ElevatorPin")
    g = L.girl(0.0, top=-1.6, speed=0.5, tied="HANGING_TIED", hang=0.6)
    L.rope(g, 0.0, 0.6)
    # Over the hero, a tank of lava on a pin: pulling it at any time drops the lava on him.
    lava_trap(L, -2.85, -1.05, -0.2, count=18, pull="L")
    L.script("solution", ["Bridge", "Rope"])
    L.script("fail", ["Rope"])
    L.script("fail2", ["LavaPin"])
    return L


@level(15)
def level15():
    """The girl waits up top over a chamber of lava: water on the lava first, then the chamber's floor, then
    hers; the bomb over her is a trap."""
    L = Level(15, frame=(0, 0.3, 6.6, 9.4))
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.7)
    L.wall(-1.6, -1.45, 0.9)
    L.wall(3.0, -1.45, 0.9)
    L.pin("Floor", -1.8, -1.3, "L", length=5)
    L.spawner("lava", 0.7, -0.8, 24)
    cup(L, -1.1, 0.1, 1.6, 1.7)
    L.pin("GirlPin", -1.35, 1.6, "L", length=2)
    L.girl(-0.5, top=1.71)
    cup(L, 0.8, 2.6, 1.6, 1.7)
    L.pin("WaterPin", 2.85, 1.6, "R", length=2)
    L.spawner("water", 1.7, 2.5, 40)
    trap(L, "Weapons/Bomb", "Bomb", -0.5, y=3.75, handle=0.5)
    L.script("solution", ["WaterPin", ("Floor", 2.5), "GirlPin"])
    L.script("fail", ["GirlPin"])
    L.script("fail2", ["BombPin"])
    return L

@level(12)
def level12():
    """Lava this time: down the shaft with it, the bridge over the shaft, then the hero."""
    L = Level(12, frame=(0, 0.0, 6.6, 8.8))
    frame_walls(L)
    L.ground(-3.3, 0.4)
    L.ground(2.2, 3.3)
    L.deadzone(0.4, 2.2, -4.9)
    L.wall(2.2, -5.2, 3.0)
    L.wall(0.4, -2.6, 1.0)
    L.wall(0.4, 1.25, 3.0)
    L.pin("Bridge", 0.3, -4.11, "R", length=3, travel=2.0, kind="ElevatorPin")
    L.pin("Drain", 2.4, -1.0, "R", length=2)
    L.spawner("lava", 1.3, -0.5, 18)
    L.pin("HeroPin", 2.4, 1.4, "R", length=2)
    L.hero(1.3, top=1.51, facing=-1)
    L.girl(-1.8, facing=1)
    L.script("solution", ["Drain", ("Bridge", 2.0), "HeroPin"])
    L.script("fail", ["Bridge", "Drain", "HeroPin"])
    L.script("fail2", ["HeroPin"])
    return L


@level(23)
def level23():
    """She hangs over a cup of lava: pour the water on it first, then cut her down and open the cup's floor;
    the anvil over the hero is a trap."""
    L = Level(23, frame=(0, 0.4, 6.6, 9.4))
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.4, speed=0)
    tank(L, "LavaFloor", "lava", 0.3, 2.1, -1.6, 8, wall_h=0.7)
    g = L.girl(1.2, top=-0.6, speed=0.5, tied="HANGING_TIED", hang=1.6)
    L.rope(g, 1.2, 1.6)
    tank(L, "WaterPin", "water", 0.3, 2.1, 2.4, 30, wall_h=1.2)
    trap(L, "Hazards/Anvil", "Anvil", -2.45, y=1.0, handle=-2.9)
    L.script("solution", ["WaterPin", ("LavaFloor", 3.5), ("Rope", 1.5)])
    L.script("fail", ["Rope"])
    L.script("fail2", ["AnvilPin"])
    return L

@level(21)
def level21():
    """Two girls hang over the chasm: the bridge first, then both ropes; the lava over the hero is a trap."""
    L = Level(21, frame=(0, 0.0, 6.6, 8.8))
    frame_walls(L)
    L.ground(-3.3, -1.2)
    L.ground(1.2, 3.3)
    L.deadzone(-1.2, 1.2, -4.9)
    L.hero(-2.6)
    L.wall(-1.9, -4.0, -3.5, w=0.1)
    L.pin("Bridge", 1.3, -4.11, "L", length=4, travel=2.8, kind="ElevatorPin")
    a = L.girl(-0.5, top=-1.6, speed=0.5, tied="HANGING_TIED", hang=0.6, name="Girl")
    b = L.girl(0.6, top=-1.6, speed=0.5, tied="HANGING_TIED", hang=0.6, name="Girl2")
    L.rope(a, -0.5, 0.6, name="Rope")
    L.rope(b, 0.6, 0.6, name="Rope2")
    lava_trap(L, -2.85, -1.05, -0.2, count=18, pull="L")
    L.script("solution", ["Bridge", ("Rope", 1.5), ("Rope2", 1.0)])
    L.script("fail", ["Rope"])
    L.script("fail2", ["Bridge", "LavaPin"])
    return L


@level(13)
def level13():
    """She hangs over a cup of lava over the chasm: drop the lava into the chasm, slide the bridge in, then cut
    her down through the empty cup."""
    L = Level(13, frame=(0, 0.0, 6.6, 8.8))
    frame_walls(L)
    L.ground(-3.3, 0.0)
    L.ground(1.6, 3.3)
    L.deadzone(0.0, 1.6, -4.9)
    L.hero(-2.4, speed=0)
    L.pin("Bridge", 1.7, -4.11, "L", length=3, travel=2.0, kind="ElevatorPin")
    L.wall(0.05, -1.85, -0.5)
    L.wall(1.55, -1.55, -0.5)
    L.pin("LavaPin", 1.85, -1.7, "R", length=2, travel=2.4)
    L.spawner("lava", 0.8, -1.2, 10)
    g = L.girl(0.8, top=-0.25, speed=0.5, tied="HANGING_TIED", hang=1.6)
    L.rope(g, 0.8, 1.6)
    L.script("solution", ["LavaPin", ("Bridge", 2.5), ("Rope", 1.0)])
    L.script("fail", ["Rope"])
    L.script("fail2", ["Bridge", ("LavaPin", 0.5), ("Rope", 2.0)])
    return L


@level(34)
def level34():
    """Two pens in a row: a bomb for the soldier in the first, the fire gun for the bully in the second, and
    only then the three gates."""
    L = Level(34, frame=(0, 0.2, 6.6, 9.2))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.75)
    L.pin("HeroGate", -2.0, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/Solider", "Solider", -1.05,
                overrides={"PullThePinGame.Solider": {"speed": 0.5}})
    held(L, "Weapons/Bomb", "Bomb", x=-1.05, y=1.45, pull="L")
    L.pin("MidGate", -0.1, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/BullyGuy", "BullyGuy", 0.85,
                overrides={"PullThePinGame.BullyGuy": {"speed": 0.5}})
    gun(L, "Weapons/FireGun", "FireGun", x=0.85, shield_y=1.0, pull="R")
    L.pin("GirlGate", 1.85, -1.9, "U", length=2, travel=2.6)
    L.girl(2.7)
    trap(L, "Hazards/Anvil", "Anvil", 2.45, y=2.6)
    L.script("solution", ["BombPin", "Shield", ("HeroGate", 1.5), "MidGate", "GirlGate"])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["Shield", "HeroGate", "MidGate"])
    return L


# ---------------------------------------------------------------------------------------------------------------
# Levels with weapons, hazards and villains. Most keep a villain in a pen between the hero's gate and the girl's
# gate: the villain has to be dealt with before either gate opens (he punches or pelts the hero, or grabs the
# girl, as soon as he sees one of them).

PROJECTILES = {"boogerTemplate": "PullThePin/Projectiles/Booger", "footballTemplate": "PullThePin/Projectiles/Football",
               "poisonTemplate": "PullThePin/Projectiles/PoisonBottle", "sandwichTemplate": "PullThePin/Projectiles/SandWich"}
PEN = 0.95  # the gates of a villain's pen stand this far either side of its middle by default


def guarded(n, villain, pen=0.0, half=PEN, hero=-2.6, girl=2.6, frame=(0, 0.0, 6.6, 8.8), gates=True):
    """A bottom row: the hero, a gate, a villain in his pen, a gate, the girl. Hero and girl may swap sides
    and the pen may stand anywhere between them."""
    L = Level(n, frame=frame)
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    side = 1 if hero < girl else -1
    L.hero(hero, facing=side)
    L.girl(girl, facing=-side)
    if gates:
        L.pin("HeroGate", pen - side * half, -1.9, "U", length=2, travel=2.6)
        L.pin("GirlGate", pen + side * half, -1.9, "U", length=2, travel=2.6)
    if villain:
        L.character("PullThePin/Villains/" + villain, villain, pen,
                    overrides={"PullThePinGame." + villain: {"speed": 0.5}})
    return L


def spawned(L, x):
    L.chars.append({"template": "PullThePin/Hazards/BadBoySpawner", "name": "Spawner",
                    "position": [r(x), GROUND_TOP + HALF_HEIGHT, 0]})


def held(L, template, name, y=1.3, x=0.0, pin_len=2, pull="R"):
    """An item resting on a pin over a pen, dropped when the pin goes; the pin slides out under a wall."""
    L.item("PullThePin/" + template, name, x, y + 0.45)
    s = 1 if pull == "R" else -1
    L.pin(name + "Pin", x + s * pin_len / 2, y, pull, length=pin_len, travel=pin_len + 1.2)
    L.wall(x - s * (pin_len / 2 + 0.1), y - 0.15, y + 1.2)
    L.wall(x + s * (pin_len / 2 + 0.1), y + 0.2, y + 1.2)


def gun(L, template, name, x=0.0, shield_y=1.15, pull="R", kind="Pin"):
    """A gun over a pen, pointing down; a pin under its muzzle keeps it from seeing the pen."""
    L.item("PullThePin/" + template, name, x, shield_y + 0.95, rotation=-90)
    s = 1 if pull == "R" else -1
    L.pin("Shield", x + s * 0.9, shield_y, pull, length=2, travel=2.6, kind=kind)


def trap(L, template, name, x, y=1.0, handle=2.9):
    """A heavy item on a pin high over someone: pulling the pin at any time drops it on them. The pin slides out
    toward the frame, above every gate's way up."""
    L.item("PullThePin/" + template, name, x, y + 0.5)
    s = 1 if handle > x else -1
    L.pin(name + "Pin", handle, y, "R" if s > 0 else "L", length=2, travel=2.4)
    L.decoys.append(name + "Pin")


def pin_len(w):
    n = int(round(w))
    assert n in (2, 3, 4, 5), w
    return n


def lava_trap(L, x0, x1, y, count=12, pull="R", name="LavaPin"):
    """A cup of lava on a pin floor from x0 to x1 (both walls drawn): a trap over whoever stands below."""
    L.wall(x0, y - 0.15, y + 1.3)
    L.wall(x1, y - 0.15 if pull == "L" else y + 0.2, y + 1.3)
    n = pin_len(x1 - x0 + 0.2)
    if pull == "R":
        L.pin(name, x1 + 0.1, y, "R", length=n, travel=n + 0.3)
    else:
        L.pin(name, x0 - 0.1, y, "L", length=n, travel=n + 0.3)
    L.spawner("lava", (x0 + x1) / 2, y + 0.6, count)
    L.decoys.append(name)



@level(16)
def level16():
    """The hole in the floor takes the soldier: open his gate so that he runs at her and falls into it, then
    drop the anvil into the hole to fill it for the hero. Dropped first, the anvil fills it for the soldier; the
    bomb over the hero is a trap."""
    L = Level(16, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 0.65)
    L.ground(1.75, 3.3)
    L.block(0.725, -4.76, 0.15, 0.2, color="#78909c", grass=False)
    L.block(1.675, -4.76, 0.15, 0.2, color="#78909c", grass=False)
    L.deadzone(0.8, 1.6, -5.0, h=0.3)
    L.hero(-2.7)
    L.pin("HeroGate", -1.6, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/Solider", "Solider", -0.6,
                overrides={"PullThePinGame.Solider": {"speed": 0.5}})
    L.pin("GirlGate", -0.2, -1.9, "U", length=2, travel=2.6)
    L.item("PullThePin/Hazards/Anvil", "Anvil", 1.2, 3.2)
    L.pin("AnvilPin", 0.2, 2.7, "L", length=2, travel=2.4)
    L.wall(1.9, 2.55, 3.6)
    L.wall(0.5, 2.9, 3.6)
    L.girl(2.7)
    trap(L, "Weapons/Bomb", "Bomb2", -2.6, y=1.4, handle=-2.9)
    L.script("solution", ["GirlGate", ("AnvilPin", 1.0), ("HeroGate", 1.0)])
    L.script("fail", ["AnvilPin", ("GirlGate", 1.0)])
    L.script("fail2", ["Bomb2Pin"])
    L.script("fail3", ["HeroGate"])
    return L


@level(6)
def level6():
    """The bully runs to her wherever she is, and the fire gun over the floor between them waits behind its
    shield: uncover it, then drop her from her ledge as the bait, so that he runs under the gun, before the
    hero drops from his; the anvil over the hero is a trap."""
    L = Level(6, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.girl(-2.0, top=-2.0, facing=1)
    L.pin("GirlFloor", -2.9, -2.0, "L", length=2, travel=2.4)
    L.wall(-0.8, -2.15, -0.9)
    gun(L, "Weapons/FireGun", "FireGun", x=-0.3, shield_y=-0.4, pull="R")
    L.character("PullThePin/Villains/BullyGuy", "BullyGuy", 0.5,
                overrides={"PullThePinGame.BullyGuy": {"speed": 0.5}})
    L.hero(2.0, top=-2.0, facing=-1)
    L.pin("HeroFloor", 2.9, -2.0, "R", length=2, travel=2.4)
    L.wall(0.8, -2.15, -0.9)
    trap(L, "Hazards/Anvil", "Anvil", 1.35, y=1.0, handle=2.9)
    L.script("solution", ["Shield", ("GirlFloor", 1.0), ("HeroFloor", 2.0)])
    L.script("fail", ["HeroFloor"])
    L.script("fail2", ["GirlFloor"])
    L.script("fail3", ["AnvilPin"])
    return L


@level(18)
def level18():
    """The freeze gun fires only once, and it watches the hero's way to the pen, not the pen: open the pen first
    so that the football player walks out under it and takes the shot, then the gates; the rock over the girl is
    a trap."""
    L = Level(18, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.7)
    L.pin("HeroGate", -1.75, -1.9, "U", length=2, travel=2.6)
    L.item("PullThePin/Weapons/FreezeGun", "FreezeGun", -1.0, -0.6, rotation=-90)
    L.wall(-1.0, -0.3, 4.4)
    L.pin("PenGate", -0.3, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/FootballPlayer", "FootballPlayer", 0.35,
                overrides={"PullThePinGame.FootballPlayer": {"speed": 1.0, "direction": [-1, 0]}})
    L.pin("GirlGate", 1.0, -1.9, "U", length=2, travel=2.6)
    L.girl(2.75)
    trap(L, "Hazards/RollingRock", "Rock", 2.5, y=1.1)
    L.script("solution", ["PenGate", ("HeroGate", 2.5), "GirlGate"])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["RockPin"])
    L.script("fail3", ["GirlGate"])
    return L


@level(7)
def level7():
    """She hangs over the top-hat man's pen: drop the bomb on him, cut her down, then open the hero's gate;
    the anvil over the hero is a trap."""
    L = Level(7, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.7)
    L.pin("HeroGate", -1.6, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/TopHatGuy", "TopHatGuy", 0.3,
                overrides={"PullThePinGame.TopHatGuy": {"speed": 0.0}})
    held(L, "Weapons/Bomb", "Bomb", x=0.3, y=1.5, pull="L")
    g = L.girl(2.3, top=-1.7, speed=0.5, tied="HANGING_TIED", hang=0.5)
    L.rope(g, 2.3, 0.5)
    trap(L, "Hazards/Anvil", "Anvil", -2.5, y=1.1, handle=-2.9)
    L.script("solution", ["BombPin", ("Rope", 1.5), ("HeroGate", 1.0)])
    L.script("fail", ["Rope"])
    L.script("fail2", ["AnvilPin"])
    return L


@level(31)
def level31():
    """The laser duck over the pen sits behind a sliding shield: slide it open for the scientist, slide it
    shut again, then open the gates. A gate opened while the beam is on walks into it."""
    L = guarded(31, "MadScientist", pen=-0.5, half=0.9, hero=-2.7, girl=2.5, frame=(0, 0.2, 6.6, 9.2))
    L.item("PullThePin/Weapons/LaserDuck", "LaserDuck", -0.7, 2.3, rotation=-90)
    L.pin("Shield", 0.3, 1.15, "R", length=2, travel=2.2, kind="ElevatorPin")
    lava_trap(L, 0.9, 2.7, 2.3, count=10, pull="R")
    L.script("solution", ["Shield", ("Shield", 1.0), ("HeroGate", 0.5), "GirlGate"])
    L.script("fail", ["Shield", ("HeroGate", 1.0)])
    L.script("fail2", ["LavaPin"])
    return L


@level(27)
def level27():
    """Who is in the pen? Whoever it is, the fire gun deals with him; then she comes down from her ledge and the
    gates open."""
    L = Level(27, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(2.7, facing=-1)
    L.girl(-2.5, top=-1.3)
    L.pin("GirlFloor", -1.35, -1.3, "R", length=2, travel=2.6)
    L.wall(-1.25, -1.15, -0.5)
    spawned(L, 0.6)
    L.pin("GirlGate", -0.5, -1.9, "U", length=2, travel=2.6)
    L.pin("HeroGate", 1.7, -1.9, "U", length=2, travel=2.6)
    gun(L, "Weapons/FireGun", "FireGun", x=0.6, shield_y=1.2, pull="R")
    trap(L, "Weapons/Bomb", "Bomb2", -2.45, y=0.2, handle=-2.9)
    L.script("solution", ["Shield", ("GirlFloor", 1.5), ("GirlGate", 1.0), "HeroGate"])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["Bomb2Pin"])
    return L


@level(19)
def level19():
    """The hero waits on a ledge over the prisoner's pen: bomb the prisoner, open the girl's gate, then drop
    the hero in; the rock over the girl stays put."""
    L = Level(19, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.0, top=-0.8, speed=0.5)
    L.pin("HeroFloor", -2.9, -0.8, "L", length=2, travel=2.4)
    L.wall(-0.8, -0.95, 0.4)
    L.character("PullThePin/Villains/Prisoner", "Prisoner", -0.1,
                overrides={"PullThePinGame.Prisoner": {"speed": 0.0}})
    held(L, "Weapons/Bomb", "Bomb", x=-0.1, y=1.2, pull="L")
    L.pin("GirlGate", 0.75, -1.9, "U", length=2, travel=2.6)
    L.girl(2.6)
    trap(L, "Hazards/RollingRock", "Rock", 2.5, y=2.2)
    L.script("solution", ["BombPin", ("GirlGate", 1.0), ("HeroFloor", 1.0)])
    L.script("fail", ["HeroFloor"])
    L.script("fail2", ["RockPin"])
    return L


@level(29)
def level29():
    """The mirror turns the laser down into the pen: slide it up for the soldier, slide it back, then the gates;
    the lava over the hero is a trap."""
    L = guarded(29, "Solider", frame=(0, 0.3, 6.6, 9.4))
    L.item("PullThePin/Weapons/LaserDuck", "LaserDuck", -2.9, 1.5)
    L.slider("Mirror", -1.92, 0.8, -45)
    L.block(-2.0, 0.9, 2.3, 0.2, color="#78909c", grass=False)
    L.block(2.0, 0.9, 2.3, 0.2, color="#78909c", grass=False)
    L.wall(1.45, -1.45, -0.4, w=0.3)
    L.wall(3.0, -1.45, -0.4, w=0.3)
    L.pin("LavaPin", 1.35, -1.3, "L", length=2, travel=2.3)
    L.spawner("lava", 2.2, -0.9, 8)
    L.decoys.append("LavaPin")
    L.script("solution", ["Mirror", ("Mirror", 1.0), ("HeroGate", 0.5), "GirlGate"])
    L.script("fail", ["Mirror", ("HeroGate", 1.0)])
    L.script("fail2", ["LavaPin"])
    return L


@level(8)
def level8():
    """Anyone may be in the pen, and the pen's floor is the lid of a room of gas on the hero's way: slide the lid
    out so that he drops into the gas, wait for the gas to rise away, then open the gates. The hero's gate opened
    first walks him into the gas; the lava over the girl is a trap."""
    L = guarded(8, None, hero=-2.7, girl=2.7, gates=False)
    L.pin("HeroGate", -2.0, -2.7, "U", length=2, travel=2.6)
    L.pin("GirlGate", 1.8, -1.9, "U", length=2, travel=2.6)
    # The lid slides out over the hero's gate, whose handle stands low enough to let it pass.
    L.pin("Lid", -1.4, -2.2, "L", length=2, travel=2.1)
    L.wall(0.65, -2.75, -1.0)
    L.wall(-1.25, -2.75, -2.35)
    L.wall(-1.25, -2.05, -1.0)
    L.spawner("gas", -0.3, -2.9, 24)
    L.chars.append({"template": "PullThePin/Hazards/BadBoySpawner", "name": "Spawner",
                    "position": [-0.2, r(-2.05 + HALF_HEIGHT), 0]})
    lava_trap(L, 0.9, 2.7, 2.4, count=10, pull="R")
    L.script("solution", ["Lid", ("HeroGate", 2.5), "GirlGate"])
    L.script("fail", ["LavaPin"])
    L.script("fail2", ["HeroGate"])
    L.script("fail3", ["GirlGate", ("HeroGate", 1.0)])
    return L


@level(25)
def level25():
    """Lava for the top-hat man, then water to wash the pen, then the gates."""
    L = guarded(25, "TopHatGuy", pen=0.6, half=1.0, hero=-2.7, girl=2.75, frame=(0, 0.4, 6.6, 9.6))
    L.wall(0.0, 0.85, 2.2)
    L.wall(1.2, 0.85, 2.2)
    L.pin("LavaPin", 1.5, 1.0, "R", length=2, travel=2.4)
    L.spawner("lava", 0.6, 1.5, 10)
    L.wall(0.0, 2.45, 3.8)
    L.wall(1.2, 2.45, 3.8)
    L.pin("WaterPin", -0.3, 2.6, "L", length=2, travel=2.4)
    L.spawner("water", 0.6, 3.2, 18)
    L.script("solution", ["LavaPin", ("WaterPin", 1.5), ("HeroGate", 2.5), "GirlGate"])
    L.script("fail", ["WaterPin", ("LavaPin", 1.0), ("HeroGate", 1.0)])
    L.script("fail2", ["GirlGate"])
    return L


@level(4)
def level4():
    """A bomb rides on the hero's floor, right over her: drop the other bomb on it first, since a bomb that
    meets a bomb goes off with it, then drop the hero; the anvil over him is a trap."""
    L = Level(4, frame=(0, 0.0, 6.6, 8.8))
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.2, top=-1.6)
    L.pin("HeroFloor", -2.9, -1.6, "L", length=4, travel=4.4)
    L.wall(-1.3, -1.6, -0.3)  # keeps him from walking into the bomb
    L.item("PullThePin/Weapons/Bomb", "Bomb", 0.6, -1.6 + 0.45)
    L.wall(1.2, -1.75, -0.3)
    L.item("PullThePin/Weapons/Bomb", "Bomb3", 0.6, 1.2 + 0.45)
    L.pin("Bomb3Pin", 1.6, 1.2, "R", length=2, travel=2.4)
    L.wall(-0.5, 1.05, 2.4)
    L.wall(1.7, 1.4, 2.4)
    L.girl(0.6)
    trap(L, "Hazards/Anvil", "Anvil", -1.85, y=1.4, handle=-2.9)
    L.script("solution", ["Bomb3Pin", ("HeroFloor", 1.0)])
    L.script("fail", ["HeroFloor"])
    L.script("fail2", ["AnvilPin"])
    return L


@level(9)
def level9():
    """She hangs over the pen: freeze the scientist first, then cut her down, then let the hero in."""
    L = Level(9, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.6)
    L.pin("HeroGate", -1.2, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/MadScientist", "MadScientist", 0.8,
                overrides={"PullThePinGame.MadScientist": {"speed": 0.5}})
    L.item("PullThePin/Weapons/FreezeGun", "FreezeGun", 0.9, 2.1, rotation=-90)
    L.pin("Shield", 1.9, 1.15, "R", length=2, travel=2.6)
    g = L.girl(2.5, top=-1.9, speed=0.5, tied="HANGING_TIED", hang=0.3)
    L.rope(g, 2.5, 0.3)
    lava_trap(L, -3.15, -1.6, -0.7, count=10, pull="R")
    L.script("solution", ["Shield", ("Rope", 1.5), ("HeroGate", 0.5)])
    L.script("fail", ["Rope"])
    L.script("fail2", ["LavaPin"])
    return L


@level(20)
def level20():
    """A bomb lies on the floor between the hero and her: whoever touches it first goes with it. Anyone may be
    in the cell over it: drop him onto it before the hero walks that way, or she, who walks as soon as she is
    down from her ledge; the anvil over the hero is a trap."""
    L = Level(20, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.75, speed=1.0)
    L.pin("HeroGate", -2.0, -1.9, "U", length=2, travel=2.6)
    L.item("PullThePin/Weapons/Bomb", "Bomb", -0.7, GROUND_TOP + 0.45)
    L.chars.append({"template": "PullThePin/Hazards/BadBoySpawner", "name": "Spawner",
                    "position": [-0.7, r(-1.2 + HALF_HEIGHT), 0]})
    L.pin("PenFloor", 0.5, -1.2, "R", length=2, travel=2.4)
    L.wall(-1.5, -1.35, 0.3)
    L.wall(0.1, -0.95, 0.3)
    L.girl(1.2, top=-2.4, speed=1.5, facing=-1)
    L.pin("GirlFloor", 2.9, -2.4, "R", length=3, travel=3.4)
    L.wall(0.0, -2.55, -1.7)
    trap(L, "Hazards/Anvil", "Anvil", -2.5, y=1.6, handle=-2.9)
    L.script("solution", ["PenFloor", ("GirlFloor", 1.0), "HeroGate"])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["GirlFloor"])
    L.script("fail3", ["AnvilPin"])
    return L


@level(32)
def level32():
    """Through the portal to a pen with a soldier: a bomb for him, then the pen and her gates; the lava over her
    is a trap."""
    L = Level(32, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.shelf(-3.3, -0.6, 0.0)
    L.hero(-2.6, top=0.0)
    L.pin("HeroGate", -1.8, 2.1, "U", length=2, travel=2.6)
    L.portals((-1.0, 0.0 + HALF_HEIGHT), (-2.6, GROUND_TOP + HALF_HEIGHT))
    L.pin("PenGate", -1.6, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/Solider", "Solider", 0.4,
                overrides={"PullThePinGame.Solider": {"speed": 0.5}})
    held(L, "Weapons/Bomb", "Bomb", x=0.4, y=0.6)
    L.pin("GirlGate", 1.9, -1.9, "U", length=2, travel=2.6)
    L.girl(2.7)
    lava_trap(L, 1.0, 2.8, 1.2, count=10, pull="R")
    L.script("solution", ["BombPin", ("HeroGate", 1.0), ("PenGate", 1.0), "GirlGate"])
    L.script("fail", ["GirlGate"])
    L.script("fail2", ["LavaPin"])
    return L


@level(17)
def level17():
    """The toilet takes the first one who walks in: let the prisoner get there before the hero; the anvil over
    the girl is a trap."""
    L = Level(17, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.75)
    L.pin("HeroGate", -2.1, -1.9, "U", length=2, travel=2.6)
    L.item("PullThePin/Hazards/Toilet", "Toilet", -1.2, GROUND_TOP + 0.4)
    L.pin("ToiletGate", -0.3, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/Prisoner", "Prisoner", 0.6,
                overrides={"PullThePinGame.Prisoner": {"speed": 0.5, "direction": [-1, 0]}})
    L.pin("GirlGate", 1.6, -1.9, "U", length=2, travel=2.6)
    L.girl(2.6)
    trap(L, "Hazards/Anvil", "Anvil", 2.5, y=1.1)
    L.script("solution", ["ToiletGate", ("HeroGate", 2.5), "GirlGate"])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["AnvilPin"])
    return L


@level(22)
def level22():
    """The portal drops him beside a pit: slide the bridge over it and open her gate before he goes through; the
    lava over him is a trap."""
    L = Level(22, frame=(0, 0.0, 6.6, 8.8))
    frame_walls(L)
    L.ground(-3.3, 0.3)
    L.ground(2.1, 3.3)
    L.deadzone(0.3, 2.1, -4.9)
    L.wall(0.3, -5.2, -4.0, w=0.1)
    L.shelf(-3.3, 0.6, 0.0)
    L.hero(-2.5, top=0.0, speed=0.5)
    L.pin("HeroGate", -0.7, 2.1, "U", length=2, travel=2.6)
    L.portals((0.1, 0.0 + HALF_HEIGHT), (-2.4, GROUND_TOP + HALF_HEIGHT))
    L.pin("Bridge", 0.35, -4.11, "R", length=3, travel=2.0, kind="ElevatorPin")
    L.pin("GirlGate", 2.3, -1.9, "U", length=2, travel=2.6)
    L.girl(2.8)
    lava_trap(L, -2.85, -1.05, 2.4, count=10, pull="L")
    L.script("solution", ["Bridge", ("GirlGate", 1.0), ("HeroGate", 1.0)])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["LavaPin"])
    return L


# ---------------------------------------------------------------------------------------------------------------
# Levels where one item kind is the whole idea.

def tank(L, name, kind, x0, x1, y, count, wall_h=1.0, pull="R"):
    """A cup of liquid (or paper rolls) on a pin floor from x0 to x1, both walls drawn."""
    n = pin_len(x1 - x0 + 0.2)
    if pull == "R":
        L.wall(x0, y - 0.15, y + wall_h)
        L.wall(x1, y + 0.2, y + wall_h)
        L.pin(name, x1 + 0.1, y, "R", length=n, travel=n + 0.3)
    else:
        L.wall(x0, y + 0.2, y + wall_h)
        L.wall(x1, y - 0.15, y + wall_h)
        L.pin(name, x0 - 0.1, y, "L", length=n, travel=n + 0.3)
    L.spawner(kind, (x0 + x1) / 2, y + 0.5, count)


@level(30)
def level30():
    """He needs the paper: water onto the lava first, then the rolls, then the lava's floor, then the gate; the
    lava over the hero is a trap."""
    L = Level(30, frame=(0, 0.2, 6.6, 9.2))
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.6)
    L.pin("Gate", -1.5, -1.9, "U", length=2, travel=2.6)
    tank(L, "LavaFloor", "lava", 0.5, 2.3, -1.0, 12, wall_h=1.0)
    tank(L, "WaterPin", "water", 0.5, 2.3, 0.7, 12, wall_h=1.0)
    tank(L, "PaperPin", "paper", 0.5, 2.3, 2.4, 8, wall_h=1.0)
    lava_trap(L, -2.85, -1.05, 1.0, count=10, pull="L")
    L.script("solution", ["WaterPin", ("PaperPin", 2.5), ("LavaFloor", 2.5), ("Gate", 1.0)])
    L.script("fail", ["PaperPin"])
    L.script("fail2", ["LavaPin"])
    return L


@level(5)
def level5():
    """The anvil is the missing piece of the floor: drop it into the hole before the gate opens; she is tied to
    her chair and waits. The lava over the hero is a trap."""
    L = Level(5, frame=(0, 0.0, 6.6, 8.8))
    frame_walls(L)
    L.ground(-3.3, -0.55)
    L.ground(0.55, 3.3)
    L.block(-0.475, -4.76, 0.15, 0.2, color="#78909c", grass=False)
    L.block(0.475, -4.76, 0.15, 0.2, color="#78909c", grass=False)
    L.deadzone(-0.4, 0.4, -5.0, h=0.3)
    L.hero(-2.6)
    L.pin("Gate", -1.5, -1.9, "U", length=2, travel=2.6)
    L.item("PullThePin/Hazards/Anvil", "Anvil", 0.0, -0.1)
    L.pin("AnvilPin", 1.0, -0.6, "R", length=2, travel=2.4)
    L.wall(-0.7, -0.75, 0.3)
    L.wall(0.7, -0.4, 0.3)
    L.girl(2.4, tied="CHAIR_TIED")
    lava_trap(L, -2.85, -1.05, 1.2, count=10, pull="L")
    L.script("solution", ["AnvilPin", ("Gate", 1.5)])
    L.script("fail", ["Gate"])
    L.script("fail2", ["LavaPin"])
    return L

@level(33)
def level33():
    """The rock rolls down the ramp into the scientist and on into the pit: let it go first, then slide
    the bridge over the pit, then the hero down the ramp, then her gate; the lava over her is a trap."""
    L = Level(33, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 0.5)
    L.ground(1.5, 3.3)
    L.deadzone(0.5, 1.5, -4.4, h=0.3)
    L.shelf(-3.15, -1.9, -1.7)
    L.block(-0.975, -3.075, 2.73, 0.25, color="#a1887f", grass=False, rotation=-55.4)
    L.hero(-2.8, top=-1.7)
    L.pin("HeroGate", -2.25, 0.4, "U", length=2, travel=2.6)
    L.item("PullThePin/Hazards/RollingRock", "Rock", -1.0, 0.25)
    L.pin("RockPin", 0.05, -0.2, "R", length=2, travel=2.4)
    L.wall(-1.8, -0.35, 0.7)
    L.wall(-0.05, 0.0, 0.7)
    L.character("PullThePin/Villains/MadScientist", "MadScientist", 0.1,
                overrides={"PullThePinGame.MadScientist": {"speed": 0.0}})
    L.pin("Bridge", 0.4, -4.11, "R", length=2, travel=1.2, kind="ElevatorPin")
    L.pin("GirlGate", 1.65, -1.9, "U", length=2, travel=2.6)
    L.girl(2.85)
    lava_trap(L, 0.9, 2.7, 1.2, count=10, pull="R")
    L.script("solution", ["RockPin", ("Bridge", 2.5), ("HeroGate", 1.0), ("GirlGate", 2.5)])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["LavaPin"])
    return L


@level(10)
def level10():
    """The portal drops the hero into the prisoner's pen: freeze the prisoner first, then open the hero's gate,
    then hers; the anvil over her is a trap."""
    L = Level(10, frame=(0, 0.2, 6.6, 9.2))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.shelf(-3.15, -0.3, 0.4)
    L.hero(-2.5, top=0.4)
    L.pin("HeroGate", -1.5, 2.5, "U", length=2, travel=2.6)
    L.portals((-0.7, 0.4 + HALF_HEIGHT), (-2.6, GROUND_TOP + HALF_HEIGHT), color="Purple")
    L.character("PullThePin/Villains/Prisoner", "Prisoner", -1.3,
                overrides={"PullThePinGame.Prisoner": {"speed": 0.5}})
    gun(L, "Weapons/FreezeGun", "FreezeGun", x=0.45, shield_y=-1.2, pull="R")
    L.wall(-0.3, -1.0, 0.25)
    L.pin("GirlGate", 1.2, -1.9, "U", length=2, travel=2.6)
    L.girl(2.6)
    trap(L, "Hazards/Anvil", "Anvil", 2.45, y=1.2)
    L.script("solution", ["Shield", ("HeroGate", 2.0), ("GirlGate", 1.0)])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["AnvilPin"])
    return L


@level(28)
def level28():
    """Two girls: the bully stands between the hero and the first, and the fire gun sees him once its shield
    goes; the second waits behind her gate under a lava trap."""
    L = Level(28, frame=(0, 0.3, 6.6, 9.4))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.girl(-2.75, name="Girl")
    L.pin("LeftGate", -1.9, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/BullyGuy", "BullyGuy", -1.0,
                overrides={"PullThePinGame.BullyGuy": {"speed": 0.5}})
    gun(L, "Weapons/FireGun", "FireGun", x=-1.0, shield_y=1.6, pull="L")
    L.pin("HeroGate", -0.1, -1.9, "U", length=2, travel=2.6)
    L.hero(0.6, speed=0.0)
    L.pin("RightGate", 1.3, -1.9, "U", length=2, travel=2.6)
    L.girl(2.75, name="Girl2")
    lava_trap(L, 0.9, 2.7, 1.1, count=10, pull="R")
    L.script("solution", ["Shield", ("LeftGate", 1.5), "HeroGate", ("RightGate", 2.0)])
    L.script("fail", ["LeftGate"])
    L.script("fail2", ["LavaPin"])
    return L


@level(24)
def level24():
    """The soldier paces by the toilet on the hero's right: open the toilet's door so that it takes him first,
    then the gates; the lava over the girl is a trap."""
    L = Level(24, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.girl(-2.8)
    L.pin("GirlGate", -2.1, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/Solider", "Solider", -1.3,
                overrides={"PullThePinGame.Solider": {"speed": 0.5, "direction": [1, 0]}})
    L.pin("ToiletDoor", -0.5, -1.9, "U", length=2, travel=2.6)
    L.item("PullThePin/Hazards/Toilet", "Toilet", 0.35, GROUND_TOP + 0.4)
    L.pin("HeroGate", 1.45, -1.9, "U", length=2, travel=2.6)
    L.hero(2.5, facing=-1)
    lava_trap(L, -2.7, -0.9, 1.1, count=10, pull="L")
    L.script("solution", ["ToiletDoor", ("HeroGate", 3.0), "GirlGate"])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["LavaPin"])
    return L


@level(35)
def level35():
    """He needs the paper, and the bully stands guard by it: freeze the bully, drop the rolls, then open the
    gate; the water over the rolls is a trap."""
    L = Level(35, frame=(0, 0.2, 6.6, 9.2))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.6)
    L.pin("Gate", -1.7, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/BullyGuy", "BullyGuy", 0.0,
                overrides={"PullThePinGame.BullyGuy": {"speed": 0.0}})
    gun(L, "Weapons/FreezeGun", "FreezeGun", x=0.0, shield_y=1.2, pull="L")
    tank(L, "PaperPin", "paper", 1.0, 2.8, -0.8, 5, wall_h=0.9)
    tank(L, "WaterPin", "water", 1.0, 2.8, 1.0, 30, wall_h=1.2)
    L.decoys.append("WaterPin")
    L.script("solution", ["Shield", ("PaperPin", 2.0), ("Gate", 2.0)])
    L.script("fail", ["Gate"])
    L.script("fail2", ["WaterPin"])
    return L


@level(36)
def level36():
    """Whoever the spawner sends must use the toilet before the hero walks past it: open the toilet's door, then
    the hero's gate, then hers; the lava over her is a trap."""
    L = Level(36, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.girl(-2.6, top=-3.4)
    L.pin("GirlGate", -1.6, -1.5, "U", length=2, travel=2.6)
    spawned(L, -0.5)
    L.pin("ToiletDoor", 0.6, -1.9, "U", length=2, travel=2.6)
    L.item("PullThePin/Hazards/Toilet", "Toilet", 1.3, GROUND_TOP + 0.4)
    L.pin("HeroGate", 2.05, -1.9, "U", length=2, travel=2.6)
    L.hero(2.7, facing=-1)
    L.block(-2.4, -3.7, 1.5, 0.6)
    L.block(-1.45, -3.7, 0.4, 0.6, grass=False)
    lava_trap(L, -2.85, -1.05, 1.4, count=10, pull="L")
    L.script("solution", ["ToiletDoor", ("HeroGate", 3.0), ("GirlGate", 1.0)])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["LavaPin"])
    return L


@level(37)
def level37():
    """The laser sweeps the top-hat man's pen at head height behind a sliding shield: open it for him, shut it
    again, then drop the hero into the pen and open her gate; the anvil over her is a trap."""
    L = Level(37, frame=(0, 0.0, 6.6, 8.8))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.item("PullThePin/Weapons/LaserDuck", "LaserDuck", -2.85, -3.25)
    L.pin("Shield", -2.25, -1.9, "U", length=2, travel=2.4, kind="ElevatorPin")
    L.character("PullThePin/Villains/TopHatGuy", "TopHatGuy", -0.6,
                overrides={"PullThePinGame.TopHatGuy": {"speed": 0.5}})
    L.hero(-1.0, top=-0.9, speed=0.5)
    L.pin("HeroFloor", 0.1, -0.9, "R", length=2, travel=2.6)
    L.wall(-2.0, -0.75, 0.3)
    L.wall(0.2, -0.55, 0.3)
    L.pin("GirlGate", 1.0, -1.9, "U", length=2, travel=2.6)
    L.girl(2.5)
    trap(L, "Hazards/Anvil", "Anvil", 2.45, y=1.0)
    L.script("solution", ["Shield", ("Shield", 3.0), ("HeroFloor", 1.0), ("GirlGate", 1.5)])
    L.script("fail", ["HeroFloor"])
    L.script("fail2", ["AnvilPin"])
    return L


@level(38)
def level38():
    """The portal drops the hero into a cup of lava: pour the water on it first, open the cup's floor, then send
    him through; the bomb over the girl is a trap."""
    L = Level(38, frame=(0, 0.3, 6.6, 9.4))
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.shelf(-3.15, -1.2, 1.6)
    L.hero(-2.6, top=1.6)
    L.pin("HeroGate", -1.9, 3.7, "U", length=2, travel=2.2)
    L.portals((-1.5, 1.6 + HALF_HEIGHT), (1.7, 0.6), color="Purple")
    tank(L, "LavaFloor", "lava", 0.8, 2.6, -1.7, 8, wall_h=0.8)
    tank(L, "WaterPin", "water", 0.8, 2.6, 2.0, 26, wall_h=1.1)
    L.girl(-1.5)
    trap(L, "Weapons/Bomb", "Bomb", -1.6, y=-0.6, handle=-0.7)
    L.script("solution", ["WaterPin", ("LavaFloor", 3.5), ("HeroGate", 1.0)])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["BombPin"])
    return L


@level(39)
def level39():
    """She waits on a ledge over the prisoner's pen: burn the prisoner, drop her into the pen, then the hero's
    gate; the lava over the hero is a trap."""
    L = Level(39, frame=(0, 0.2, 6.6, 9.2))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.hero(-2.7)
    L.pin("HeroGate", -1.5, -1.9, "U", length=2, travel=2.6)
    L.character("PullThePin/Villains/Prisoner", "Prisoner", 1.2,
                overrides={"PullThePinGame.Prisoner": {"speed": 0.0}})
    gun(L, "Weapons/FireGun", "FireGun", x=1.2, shield_y=1.8, pull="L")
    L.girl(2.55, top=-0.6)
    L.pin("GirlFloor", 1.65, -0.6, "L", length=2, travel=2.4)
    L.wall(1.55, -0.45, 0.4)
    lava_trap(L, -2.85, -1.05, 1.1, count=10, pull="L")
    L.script("solution", ["Shield", ("GirlFloor", 1.5), ("HeroGate", 1.5)])
    L.script("fail", ["GirlFloor"])
    L.script("fail2", ["LavaPin"])
    return L


@level(40)
def level40():
    """The finale: the portal drops the hero beside the soldier and the top-hat man; a bomb for one, the fire gun
    for the other, then the hero, then her gate; the lava over her is a trap."""
    L = Level(40, frame=(0, 0.3, 6.6, 9.4))
    L.game_fields.update(PROJECTILES)
    frame_walls(L)
    L.ground(-3.3, 3.3)
    L.shelf(-3.15, -0.5, 0.9)
    L.hero(-2.6, top=0.9)
    L.pin("HeroGate", -1.7, 3.0, "U", length=2, travel=2.2)
    L.portals((-0.9, 0.9 + HALF_HEIGHT), (-2.7, GROUND_TOP + HALF_HEIGHT), color="Purple")
    L.character("PullThePin/Villains/Solider", "Solider", -1.5,
                overrides={"PullThePinGame.Solider": {"speed": 0.0}})
    held(L, "Weapons/Bomb", "Bomb", x=-1.5, y=-1.7, pull="L")
    L.character("PullThePin/Villains/TopHatGuy", "TopHatGuy", 0.6,
                overrides={"PullThePinGame.TopHatGuy": {"speed": 0.0}})
    gun(L, "Weapons/FireGun", "FireGun", x=0.6, shield_y=-0.9, pull="R")
    L.pin("GirlGate", 1.6, -1.9, "U", length=2, travel=2.6)
    L.girl(2.6)
    lava_trap(L, 0.9, 2.7, 1.4, count=10, pull="R")
    L.script("solution", ["BombPin", "Shield", ("HeroGate", 1.5), ("GirlGate", 3.0)])
    L.script("fail", ["HeroGate"])
    L.script("fail2", ["LavaPin"])
    return L


def main(argv):
    wanted = [int(a) for a in argv] or sorted(LEVEL_BUILDERS)
    for n in wanted:
        L = LEVEL_BUILDERS[n]()
        L.name = "PullThePin_%d" % n  # the list position decides the name
        L.write()
        print("wrote", L.name)


if __name__ == "__main__":
    main(sys.argv[1:])
