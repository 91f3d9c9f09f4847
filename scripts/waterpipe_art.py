#!/usr/bin/env python3
"""Builds the water-pipe game's art as data, from the shared shapes, ink and people of pullthepin_art: sprites,
the hose material, the level parts, the end-scene templates and their animation controllers. Run from the
repository root; it rewrites assets/Data/Sprites/WaterPipe, assets/Data/WaterPipe and assets/Resources/WaterPipe.

The levels (assets/Scenes/WaterPipe_N.json and their scripts) are laid out, written and proven by
`quartet-levelgen waterpipe`; the README says how."""
import glob
import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pullthepin_art as P  # noqa: E402
from pullthepin_art import C, E, RR, CAP, INK, inked, mix, r, shape, sr, write  # noqa: E402

ROOT = P.ROOT
SPRITES = os.path.join(ROOT, "assets/Data/Sprites/WaterPipe")
DATA = os.path.join(ROOT, "assets/Data/WaterPipe")
RES = os.path.join(ROOT, "assets/Resources/WaterPipe")
SCENES = os.path.join(ROOT, "assets/Scenes")
LEVELS = os.path.join(ROOT, "assets/Levels")

sprites = {}
templates = {}
controllers = {}

STEEL, STEEL_DARK, STEEL_LIGHT = "#9AA6B2", "#6F7C8A", "#D5DEE6"
BRASS, BRASS_DARK, BRASS_LIGHT = "#E0A526", "#A8761A", "#FFD874"
WATER, WATER_LIGHT = "#3FA9F5", "#BFE6FF"
HOSE_RADIUS = 0.11
TUBE = 0.30          # pipe thickness


def sprite(name, shapes):
    sprites[name] = shapes
    return "Sprites/WaterPipe/" + name


def own(kind, size, color, order, offset=(0, 0), corner=None, layer="Default"):
    """A renderer drawing one shape of its own (no sprite asset)."""
    f = {"shape": kind, "size": [r(size[0]), r(size[1])], "color": color, "sortingOrder": order}
    if offset != (0, 0):
        f["offset"] = [r(offset[0]), r(offset[1])]
    if corner is not None:
        f["cornerRadius"] = r(corner)
    if layer != "Default":
        f["sortingLayer"] = layer
    return {"type": "Engine.SpriteRenderer", "fields": f}


def node(name, pos=(0, 0), comps=None, children=None, rot=0, **kw):
    n = {"name": name}
    if pos != (0, 0):
        n["position"] = [r(pos[0]), r(pos[1]), 0]
    if rot:
        n["rotation"] = r(rot)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    n.update(kw)
    return n


def ref(i, path=None, component=None):
    d = {"ref": i}
    if path:
        d["path"] = path
    if component:
        d["component"] = component
    return d


def comp(t, **fields):
    return {"type": t, "fields": fields}


def particles(**kw):
    f = {"duration": 1.0, "looping": True, "playOnAwake": False, "rateOverTime": 0, "sortingLayer": "Effects"}
    f.update(kw)
    return comp("Engine.ParticleSystem", **f)


def angle_of(d):
    """The z turn that points a node's up axis along d."""
    return math.degrees(math.atan2(-d[0], d[1]))


FACING = {"up": (0, 1), "down": (0, -1), "left": (-1, 0), "right": (1, 0)}


# ---------------------------------------------------------------------------------------------------------------
# Sprites: drops, openings, the source tank and pump, the electric box, the backdrop, end-scene props.

def build_sprites():
    sprite("Drop", [C((0, -0.06), 0.5, "#FFFFFF"), shape("TRIANGLE", (0, 0.2), (0.34, 0.36), "#FFFFFF")])
    sprite("Spark", [shape("STAR", (0, 0), (1, 1), "#FFFFFF", sides=4, innerRatio=0.25)])
    sprite("Bolt", [shape("POLYGON", (0, 0), (1, 1), "#FFFFFF", sides=3)])
    sprite("Flame", [C((0, -0.15), 0.6, "#FFFFFF"), shape("TRIANGLE", (0, 0.2), (0.5, 0.7), "#FFFFFF")])
    sprite("Heart", [shape("HEART", (0, 0), (1, 1), "#FFFFFF")])
    # A funnel mouth that takes a hose: brass flange with a dark opening, drawn opening up.
    sprite("Inlet", inked([RR((0, -0.02), 0.56, 0.2, BRASS, corner=0.06), RR((0, -0.16), 0.36, 0.16, BRASS_DARK, corner=0.03)], 0.03)
           + [RR((0, 0.03), 0.4, 0.07, "#3A2E28", corner=0.03), RR((-0.12, -0.05), 0.18, 0.04, BRASS_LIGHT, corner=0.02),
              C((0.2, -0.02), 0.05, BRASS_LIGHT)])
    # A hole that must not spray: the same mouth in hazard red with warning stripes.
    sprite("InletDanger", inked([RR((0, -0.02), 0.56, 0.2, "#E53935", corner=0.06), RR((0, -0.16), 0.36, 0.16, "#B71C1C", corner=0.03)], 0.03)
           + [RR((0, 0.03), 0.4, 0.07, "#3A2E28", corner=0.03)]
           + [RR((-0.18 + k * 0.12, -0.05), 0.05, 0.12, "#F6C33A", corner=0.0, rot=30) for k in range(4)])
    # A plain open end: a steel lip, drawn opening up.
    sprite("Outlet", inked([RR((0, -0.04), 0.42, 0.14, STEEL, corner=0.04)], 0.03)
           + [RR((0, 0.01), 0.26, 0.05, "#2E3338", corner=0.02), RR((-0.08, -0.07), 0.16, 0.03, STEEL_LIGHT, corner=0.015)])
    # The shower head over the goal, drawn spraying down.
    sprite("Shower", inked([RR((0, 0.1), 0.16, 0.3, STEEL, corner=0.05), E((0, -0.08), 0.8, 0.32, "#C9D3DC"),
                            RR((0, -0.18), 0.8, 0.1, "#AEB9C4", corner=0.05)], 0.03)
           + [C((x, -0.18), 0.045, "#5A6470") for x in (-0.27, -0.13, 0.0, 0.13, 0.27)]
           + [E((-0.16, -0.02), 0.26, 0.07, "#FFFFFFB0", rot=8)])
    # The danger: a yellow box with a lightning sign and a cable.
    box = inked([RR((0, 0), 0.9, 0.78, "#F6C33A", corner=0.08)], 0.035)
    box += [RR((0, -0.3), 0.9, 0.12, "#2B2230", corner=0.0)]
    box += [RR((-0.38 + k * 0.19, -0.3), 0.09, 0.12, "#F6C33A", corner=0.0, rot=0) for k in range(5)]
    box += [shape("POLYGON", (0, 0.06), (0.34, 0.46), INK, sides=3)]
    box += [shape("ARROW", (0.0, 0.08), (0.18, 0.42), "#E53935", rot=180, headRatio=0.45)]
    box += [C((0.32, 0.27), 0.09, "#E53935"), C((0.32, 0.27), 0.04, "#FFCDD2")]
    sprite("ElectricBox", box)
    # The water tank with its electric pump.
    tank = inked([RR((0, 0.1), 1.5, 1.5, "#4F9ED9", corner=0.22), RR((0, 0.9), 1.1, 0.16, "#3A7FB5", corner=0.06)], 0.035)
    tank += [RR((0, 0.1), 1.2, 0.16, "#3A7FB5", corner=0.06), RR((-0.45, 0.2), 0.12, 1.0, "#9FD3F7", corner=0.05),
             RR((0.2, -0.25), 0.7, 0.5, "#BFE6FF", corner=0.1), shape("STAR", (0.2, -0.25), (0.3, 0.3), WATER, sides=6, innerRatio=0.6)]
    sprite("Tank", tank)
    pump = inked([RR((0, 0), 1.1, 0.56, "#7E8794", corner=0.1)], 0.035)
    pump += [RR((0, 0.18), 1.1, 0.08, "#A3ACB8", corner=0.04), C((-0.34, -0.05), 0.18, "#E53935"), C((-0.34, -0.05), 0.08, "#FFCDD2"),
             shape("POLYGON", (0.2, -0.04), (0.28, 0.3), "#F6C33A", sides=3), RR((0.2, -0.04), 0.06, 0.16, INK, corner=0.02)]
    sprite("Pump", pump)
    tap = inked([RR((0, 0.0), 0.34, 0.3, BRASS, corner=0.06), RR((0, 0.22), 0.1, 0.16, BRASS_DARK, corner=0.03),
                 CAP((0, 0.33), 0.38, 0.1, "#E53935")], 0.03) + [RR((-0.08, 0.02), 0.06, 0.2, BRASS_LIGHT, corner=0.03)]
    sprite("Tap", tap)
    nozzle = inked([RR((0, 0.0), 0.3, 0.22, BRASS, corner=0.05), RR((0, -0.17), 0.2, 0.16, BRASS_DARK, corner=0.04)], 0.03)
    nozzle += [RR((-0.07, 0.0), 0.05, 0.16, BRASS_LIGHT, corner=0.02), RR((0, -0.25), 0.12, 0.03, "#3A2E28", corner=0.01)]
    sprite("Nozzle", nozzle)
    # A drain grate where a decoy outlet's water goes.
    sprite("Drain", inked([RR((0, 0), 0.8, 0.16, "#5E6670", corner=0.05)], 0.03)
           + [RR((-0.27 + k * 0.135, 0), 0.05, 0.1, "#2E3338", corner=0.02) for k in range(5)])
    # Backdrop: a tiled bathroom-and-garden wall, 10 x 18, and the floor.
    bd = [RR((0, 0), 10, 18, "#F4E7D0", corner=0.0)]
    for row in range(18):
        y = -9 + row + 0.5
        bd.append(RR((0, y - 0.5), 10, 0.035, "#E6D3B3", corner=0.0))
        for k in range(6):
            x = -5 + k * 2 + (1 if row % 2 else 0)
            bd.append(RR((x, y), 0.035, 1.0, "#E6D3B3", corner=0.0))
    bd += [RR((0, -7.2), 10, 3.6, "#B98A5E", corner=0.0), RR((0, -5.45), 10, 0.12, "#D9A977", corner=0.0),
           RR((0, -5.55), 10, 0.06, "#8C6440", corner=0.0)]
    for k in range(9):
        bd.append(RR((-4.5 + k * 1.12, -7.0), 0.04, 3.0, "#A57A50", corner=0.0))
    sprite("Backdrop", bd)
    sprite("Ledge", inked([RR((0, 0), 1.0, 0.22, "#A86F3E", corner=0.05)], 0.03)
           + [RR((0, 0.06), 1.0, 0.04, "#C98E55", corner=0.02)])
    # End-scene props.
    sprite("Towel", inked([RR((0, 0), 0.5, 0.22, "#FFFFFF", corner=0.06)], 0.025) + [RR((0, -0.04), 0.5, 0.04, "#FF8A80", corner=0.0)])
    sprite("Belly", inked([E((0.02, 0), 0.62, 0.52, "#FFFFFF")], 0.03) + [C((0.12, -0.04), 0.05, "#C8C8C8"),
                                                                      RR((0.02, -0.2), 0.6, 0.12, "#FF8A80", corner=0.04)])
    sprite("Logs", inked([RR((0, -0.04), 0.8, 0.14, "#8D5A3B", corner=0.06, rot=12),
                          RR((0, -0.04), 0.8, 0.14, "#6E4420", corner=0.06, rot=-12)], 0.03)
           + [C((-0.34, -0.1), 0.1, "#C98E55"), C((0.34, -0.1), 0.1, "#C98E55")])
    sprite("FireGlow", [C((0, 0.1), 0.9, "#FF8C1A55"), C((0, 0.0), 0.55, "#FFD23F70")])
    sprite("BigFlame", [E((0, 0.12), 0.62, 0.78, "#FF6D00"), shape("TRIANGLE", (0, 0.58), (0.4, 0.5), "#FF6D00"),
                        E((0, 0.05), 0.38, 0.5, "#FFB300"), shape("TRIANGLE", (0, 0.36), (0.24, 0.34), "#FFB300"),
                        E((0, -0.02), 0.18, 0.24, "#FFF3A0")])
    sprite("Pot", inked([shape("POLYGON", (0, -0.05), (0.56, 0.46), "#D2693B", sides=4, rot=45),
                         RR((0, 0.18), 0.66, 0.14, "#E07B4A", corner=0.04)], 0.03)
           + [RR((0, 0.2), 0.6, 0.04, "#F29A6A", corner=0.02), E((0, 0.25), 0.54, 0.1, "#6B4226")])
    sprite("Stem", inked([CAP((0, 0.3), 0.07, 0.62, "#4CAF50"), E((0.14, 0.22), 0.24, 0.1, "#66BB6A", rot=30),
                          E((-0.13, 0.34), 0.22, 0.09, "#66BB6A", rot=-30)], 0.025))
    sprite("Bloom", inked([C((math.cos(a) * 0.12, math.sin(a) * 0.12), 0.17, "#FF5C8A") for a in
                           [k * math.pi * 2 / 6 for k in range(6)]], 0.025) + [C((0, 0), 0.14, "#FFD23F")])
    sprite("Bud", inked([E((0, 0), 0.14, 0.2, "#8BC34A")], 0.025) + [E((0, 0.06), 0.07, 0.08, "#C2185B")])


def write_material():
    path = os.path.join(DATA, "HoseMaterial.json")
    os.makedirs(DATA, exist_ok=True)
    with open(path, "w") as f:
        json.dump({"type": "Material", "fields": {"color": "#5CC36A"}}, f, indent=1)
        f.write("\n")


# ---------------------------------------------------------------------------------------------------------------
# Effects.

def water_fx(name="WaterFX", speed=(3.2, 4.2), rate=70, angle=7, life=(0.55, 0.8), order=2):
    return node(name, comps=[particles(
        startLifetime=list(life), startSpeed=list(speed), startSize=[0.09, 0.15], sizeEnd=0.7, gravityModifier=0.55,
        rateOverTime=rate, shape="CONE", angle=angle, radius=0.05, colorStart="#4FB6F7", colorEnd="#BFE6FF30",
        sprite="Sprites/WaterPipe/Drop", maxParticles=120, sortingOrder=order)],
        children=[node("Mist", comps=[particles(
            startLifetime=[0.3, 0.5], startSpeed=[1.5, 2.6], startSize=[0.05, 0.08], sizeEnd=0.3, gravityModifier=0.3,
            rateOverTime=rate * 0.5, shape="CONE", angle=angle * 3, radius=0.06, colorStart="#E3F4FF", colorEnd="#FFFFFF00",
            maxParticles=50, sortingOrder=order + 1)])])


def lightning_fx():
    return node("LightningFX", comps=[particles(
        looping=False, duration=0.4, startLifetime=[0.25, 0.5], startSpeed=[3, 6], startSize=[0.2, 0.4], sizeEnd=0.2,
        bursts=[{"time": 0, "count": 18}, {"time": 0.15, "count": 12}], shape="CIRCLE", radius=0.2, angle=360,
        colorStart="#FFF59D", colorEnd="#40C4FF00", sprite="Sprites/WaterPipe/Spark", maxParticles=60, sortingOrder=8)],
        children=[node("Flash", comps=[particles(
            looping=False, duration=0.3, startLifetime=[0.2, 0.2], startSpeed=[0, 0], startSize=[0.8, 0.8], sizeEnd=4.0,
            bursts=[{"time": 0, "count": 1}], shape="POINT", colorStart="#FFFFFFE0", colorEnd="#FFF59D00",
            maxParticles=2, sortingOrder=7)])])


def fire_fx(name="FireFX", size=1.0, order=8):
    return node(name, comps=[particles(
        startLifetime=[0.4, 0.75], startSpeed=[0.8 * size, 1.8 * size], startSize=[0.3 * size, 0.5 * size], sizeEnd=0.2,
        gravityModifier=-0.15, rateOverTime=34, shape="CONE", angle=16, radius=0.25 * size, colorStart="#FFD23F",
        colorEnd="#E2361200", sprite="Sprites/WaterPipe/Flame", maxParticles=60, sortingOrder=order)],
        children=[node("Smoke", comps=[particles(
            startDelay=0.2, startLifetime=[0.8, 1.2], startSpeed=[0.6, 1.2], startSize=[0.25 * size, 0.4 * size],
            sizeEnd=2.0, gravityModifier=-0.05, rateOverTime=8, shape="CONE", angle=20, radius=0.2 * size,
            colorStart="#4A4448B0", colorEnd="#9A969800", sprite="Sprites/PullThePin/SmokePuff", maxParticles=30,
            sortingOrder=order - 1)])])


# ---------------------------------------------------------------------------------------------------------------
# Characters for the end scenes: the pin game's people with a controller that also knows "no", "thinking" and
# "shot", and a fat guy built from the same parts.

def end_controller():
    c = P.character_controller()
    q = "inOutQuad"
    c["clips"] += [
        P.clip("No", 0.9, True, {"head": [(0, -14, q), (0.225, 14, q), (0.45, -14, q), (0.675, 14, q), (0.9, -14)],
                                 "armF": [(0, -30)], "armB": [(0, 30)], "lean": [(0, 4)]}),
        P.clip("Thinking", 2.0, True, {"armF": [(0, 150, q), (1.0, 156, q), (2.0, 150)], "head": [(0, 12, q), (1.0, 18, q), (2.0, 12)],
                                       "armB": [(0, 8)], "lean": [(0, 3)]}),
        P.clip("Shot", 0.7, False, {"body": [(0, [0, 0], "outQuad"), (0.25, [-0.9, 0.25], "inQuad"), (0.7, [-2.2, -0.3])],
                                    "lean": [(0, 0, "outQuad"), (0.7, 80)], "armF": [(0, 0, q), (0.3, 150)],
                                    "armB": [(0, 0, q), (0.3, -150)], "legF": [(0, 0, q), (0.3, 40)]}),
        P.clip("Gone", 0.5, True, {"body": [(0, [-2.2, -0.3])], "lean": [(0, 80)], "squash": [(0, [0, 0, 1])]}),
    ]
    c["states"] += [{"name": "No", "clip": "No"}, {"name": "Thinking", "clip": "Thinking"}, {"name": "Shot", "clip": "Shot"},
                    {"name": "Gone", "clip": "Gone"}]
    c["parameters"]["triggers"] += ["no", "thinking", "shot"]
    c["transitions"] += [{"from": "*", "to": "No", "trigger": "no"}, {"from": "*", "to": "Thinking", "trigger": "thinking"},
                         {"from": "*", "to": "Shot", "trigger": "shot"}, {"from": "Shot", "to": "Gone", "exitTime": 1}]
    controllers["Anim/EndCharacter"] = c


def emote(nid, pos):
    return {"template": "PullThePin/Visuals/Emote", "name": "Emoji", "id": nid, "position": [r(pos[0]), r(pos[1]), 0],
            "components": [comp("PullThePinGame.EmojiHandler", spriteRenderer=ref(nid, "Icon"), animator=ref(nid),
                                sprites=["Sprites/PullThePin/Emote" + e for e in ("InLove", "Happy", "Sad", "Angry", "Awww")])]}


def girl(nid, look, pos, scale=1.3, face_left=True):
    faces = ["Sprites/PullThePin/Girl%sFace%s" % (look, k) for k in P.FACES]
    vis = {"template": "PullThePin/Visuals/Girl" + look, "name": "Visual", "id": nid,
           "overrides": {"Engine.Animator": {"controller": "WaterPipe/Anim/EndCharacter"}},
           "components": [comp("PullThePinGame.HumanAnimationCatcher"),
                          comp("PullThePinGame.CharacterModel", faceRenderer=ref(nid, "Body/Head/Face"),
                               bodyRenderers=[ref(nid, "Body/Torso")], type="NONE", faceMaterials=faces,
                               bodyMaterials=[P.GIRLS[look]["dress"], "#4a3b35"],
                               rightHandPoint=ref(nid, "Body/ArmFront/HandFront"), leftHandPoint=ref(nid, "Body/ArmBack/HandBack"))]}
    return node("Girl", pos, children=[node("Display", (0, 0.6 * scale), children=[vis], rot=0,
                                            scale=[(-scale if face_left else scale), scale, 1]),
                                       emote(nid + "e", (0, 1.25 * scale + 0.45))])


def fat_guy_visual():
    p = P.HEROES["C"]
    belly = "Sprites/WaterPipe/Belly"
    v = P.person("FatGuy", "Sprites/PullThePin/HeroCFaceNormal", belly, P.SKIN[p["skin"]],
                 "Sprites/PullThePin/HeroCLeg", "Sprites/PullThePin/Arm" + p["skin"])
    v["components"][0]["fields"]["controller"] = "WaterPipe/Anim/EndCharacter"
    torso = [c for c in v["children"][0]["children"] if c["name"] == "Torso"][0]
    torso["scale"] = [1.35, 1.35, 1]
    torso["position"] = [0.02, -0.1, 0]
    torso.setdefault("children", []).append(node("Towel", (0, -0.2), [sr("Sprites/WaterPipe/Towel", 14)]))
    templates["Visuals/FatGuy"] = v
    return belly


def fat_guy(nid, pos, scale=1.3):
    faces = ["Sprites/PullThePin/HeroCFace%s" % k for k in P.FACES]
    vis = {"template": "WaterPipe/Visuals/FatGuy", "name": "Visual", "id": nid,
           "components": [comp("PullThePinGame.HumanAnimationCatcher"),
                          comp("PullThePinGame.CharacterModel", faceRenderer=ref(nid, "Body/Head/Face"), type="NONE",
                               faceMaterials=faces, bodyMaterials=["#FFFFFF", "#4a3b35"])]}
    return node("FatGuy", pos, children=[node("Display", (0, 0.6 * scale), children=[vis], scale=[scale, scale, 1]),
                                         emote(nid + "e", (0, 1.25 * scale + 0.45))])


def scene_controller(name, win_tracks):
    """The scene's own animator: idle, and on "win" the tracks given (path, property, keys)."""
    tracks = [{"path": p, "property": prop, "keys": [{"t": t, "v": v, **({"ease": e} if e else {})} for t, v, e in keys]}
              for p, prop, keys in win_tracks]
    rest = [{"path": p, "property": prop, "keys": [{"t": 0, "v": keys[0][1]}]} for p, prop, keys in win_tracks]
    end = [{"path": p, "property": prop, "keys": [{"t": 0, "v": keys[-1][1]}]} for p, prop, keys in win_tracks]
    controllers["Anim/" + name] = {
        "parameters": {"triggers": ["win"]},
        "clips": [{"name": "Idle", "length": 1.0, "loop": True, "tracks": rest},
                  {"name": "Win", "length": max(k[-1][0] for _, _, k in [(a, b, c) for a, b, c in win_tracks]), "tracks": tracks},
                  {"name": "Done", "length": 1.0, "loop": True, "tracks": end}],
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Win", "clip": "Win"}, {"name": "Done", "clip": "Done"}],
        "default": "Idle",
        "transitions": [{"from": "*", "to": "Win", "trigger": "win"}, {"from": "Win", "to": "Done", "exitTime": 1}]}
    return comp("Engine.Animator", controller="WaterPipe/Anim/" + name)


def hearts_fx():
    return node("HeartFX", (0, 2.2), comps=[particles(
        looping=False, duration=0.6, startLifetime=[0.8, 1.2], startSpeed=[0.8, 1.6], startSize=[0.2, 0.32], sizeEnd=1.2,
        gravityModifier=-0.08, bursts=[{"time": 0, "count": 8}], shape="CIRCLE", radius=0.3, angle=60,
        colorStart="#FF4F81", colorEnd="#FF8FB100", sprite="Sprites/WaterPipe/Heart", maxParticles=20, sortingOrder=9)])


def burning(fx, pos):
    """An effect that plays from the start."""
    fx = json.loads(json.dumps(fx))
    fx["position"] = [pos[0], pos[1], 0]
    fx["components"][0]["fields"]["playOnAwake"] = True
    for c in fx.get("children", []):
        c["components"][0]["fields"]["playOnAwake"] = True
    return fx


def build_end_scenes():
    end_controller()
    fat_guy_visual()
    # Each scene stands on the floor at its origin; the shower is 2.9 above it, the girl stands beside.
    fat = node("FatGuyScene", id="s", comps=[
        scene_controller("FatGuyScene", [("GirlSpot", "position", [(0, [0.95, 0], "inOutQuad"), (0.8, [0.05, 0], None)])]),
        comp("WaterPipeGame.FatGuyAnimation", girl=ref("g", component="Engine.Animator"), fatGuy=ref("f", component="Engine.Animator"),
             fatGuyEmoji=ref("fe", component="PullThePinGame.EmojiHandler"), girlEmoji=ref("ge", component="PullThePinGame.EmojiHandler"),
             heartFX=ref("s", "GirlSpot/HeartFX"), generalAnimator=ref("s", component="Engine.Animator"), waterStartSpeed=6.0)],
        children=[fat_guy("f", (-0.05, 0)), node("GirlSpot", (0.95, 0), children=[girl("g", "A", (0, 0)), hearts_fx()])])
    fire = node("OnFireScene", id="s", comps=[
        scene_controller("OnFireScene", [("Fire/Flame", "scale", [(0, [1, 1, 1], "inBack"), (0.5, [0, 0, 1], None)]),
                                         ("Fire/Glow", "scale", [(0, [1, 1, 1], "inQuad"), (0.4, [0, 0, 1], None)])]),
        comp("WaterPipeGame.OnFireAnimation", girl=ref("g", component="Engine.Animator"),
             girlEmoji=ref("ge", component="PullThePinGame.EmojiHandler"), fireFX=ref("s", "Fire/FireFX"),
             heartFX=ref("s", "GirlSpot/HeartFX"), generalAnimator=ref("s", component="Engine.Animator"), waterStartSpeed=9.0)],
        children=[node("Fire", (-0.1, 0), children=[
            node("Glow", (0, 0.4), [sr("Sprites/WaterPipe/FireGlow", 3)]),
            node("Logs", (0, 0.1), [sr("Sprites/WaterPipe/Logs", 5)]),
            node("Flame", (0, 0.2), [sr("Sprites/WaterPipe/BigFlame", 6)]),
            burning(fire_fx("FireFX", 0.9, 8), (0, 0.3))]),
            node("GirlSpot", (1.05, 0), children=[girl("g", "B", (0, 0)), hearts_fx()])])
    pot = node("PotFlowerScene", id="s", comps=[
        scene_controller("PotFlowerScene", [("Pot/Stem", "scale", [(0, [1, 0.45, 1], "outBack"), (0.6, [1, 1, 1], None)]),
                                            ("Pot/Stem", "rotation", [(0, 35, "outQuad"), (0.5, 0, None)]),
                                            ("Pot/Stem/Bloom", "scale", [(0, [0, 0, 1], "outBack"), (0.35, [0, 0, 1], "outBack"),
                                                                         (0.9, [1.3, 1.3, 1], None)]),
                                            ("Pot/Stem/Bud", "scale", [(0, [1, 1, 1], "inQuad"), (0.35, [0, 0, 1], None)])]),
        comp("WaterPipeGame.PotFlowerAnimation", girl=ref("g", component="Engine.Animator"),
             girlEmoji=ref("ge", component="PullThePinGame.EmojiHandler"), heartFX=ref("s", "GirlSpot/HeartFX"),
             generalAnimator=ref("s", component="Engine.Animator"), waterStartSpeed=5.0)],
        children=[node("Pot", (-0.1, 0), children=[
            node("Stem", (0, 0.45), [sr("Sprites/WaterPipe/Stem", 4)], children=[
                node("Bud", (0, 0.66), [sr("Sprites/WaterPipe/Bud", 5)], rot=-40),
                node("Bloom", (0, 0.66), [sr("Sprites/WaterPipe/Bloom", 6)], scale=[0, 0, 1])], rot=35, scale=[1, 0.45, 1]),
            node("Body", (0, 0.25), [sr("Sprites/WaterPipe/Pot", 7)])]),
            node("GirlSpot", (1.0, 0), children=[girl("g", "C", (0, 0)), hearts_fx()])])
    templates["EndScenes/FatGuy"] = fat
    templates["EndScenes/OnFire"] = fire
    templates["EndScenes/PotFlower"] = pot


# ---------------------------------------------------------------------------------------------------------------
# Level parts: the pieces every level places (the levels themselves are laid out and written by
# `quartet-levelgen waterpipe`): the water sprays, the source with its failure effects, the gardener who holds
# the hose, the electric box under a forbidden outlet.

def build_parts():
    templates["Parts/WaterFX"] = water_fx()
    templates["Parts/ShowerFX"] = water_fx("WaterFX", speed=(6, 8), rate=110, angle=12, life=(0.35, 0.55))
    # The tank and its pump: the start block, where sparks and fire break out when the level is lost.
    templates["Parts/Source"] = node("Source", comps=[comp("WaterPipeGame.StartBlock", lightningFX=ref("src", "Pump/LightningFX"),
                                                           fireFX=ref("src", "Pump/FireFX"))], id="src", children=[
        node("Tank", (0, 0.35), [sr("Sprites/WaterPipe/Tank", 3)]),
        node("Pump", (0, -0.7), [sr("Sprites/WaterPipe/Pump", 4)],
             children=[lightning_fx(), dict(fire_fx(), position=[0, 0.1, 0])])])
    guy = {"template": "PullThePin/Visuals/HeroA", "name": "Visual", "components": [comp("PullThePinGame.HumanAnimationCatcher")]}
    templates["Parts/Gardener"] = node("Gardener", children=[node("Display", (0, 0.78), children=[guy], scale=[1.3, 1.3, 1]),
                                                             emote("gardenerEmo", (0, 2.1))])
    templates["Parts/ElectricBox"] = node("ElectricBox", comps=[sr("Sprites/WaterPipe/ElectricBox", 5)], children=[
        node("Buzz", (0, 0.2), comps=[particles(startLifetime=[0.1, 0.25], startSpeed=[0.6, 1.4], startSize=[0.1, 0.18],
                                                sizeEnd=0.2, rateOverTime=5, playOnAwake=True, shape="CIRCLE", radius=0.3,
                                                angle=360, colorStart="#FFF59D", colorEnd="#40C4FF00",
                                                sprite="Sprites/WaterPipe/Spark", maxParticles=10, sortingOrder=7)])])
    templates["Parts/Backdrop"] = node("Backdrop", comps=[sr("Sprites/WaterPipe/Backdrop", 0, layer="Background")])


def main():
    build_sprites()
    build_end_scenes()
    build_parts()
    for d in (SPRITES, RES):
        shutil.rmtree(d, ignore_errors=True)
    write_material()
    for name, shapes in sprites.items():
        write(os.path.join(SPRITES, name + ".json"), {"type": "Sprite", "fields": {"shapes": shapes}})
    for path, n in templates.items():
        write(os.path.join(RES, path + ".json"), n)
    for path, c in controllers.items():
        write(os.path.join(RES, path + ".json"), c)
    print("%d sprites, %d templates, %d controllers" % (len(sprites), len(templates), len(controllers)))


if __name__ == "__main__":
    main()
