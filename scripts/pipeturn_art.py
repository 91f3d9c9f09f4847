#!/usr/bin/env python3
"""Builds the pipe-turn game's procedural art as data, with the pin-pulling art's primitives (shapes, ink,
palette, people): the pipe pieces, sources and goals, the villain, the hero's block, sprays, shared materials
and animation controllers. Run from the repository root; it rewrites assets/Data/Sprites/PipeTurn,
assets/Data/PipeTurn and assets/Resources/PipeTurn.

The levels themselves (assets/Scenes/PipeTurn_N.json, their scripts and their layouts in
assets/Levels/PipeTurn_N.layout.txt) are written and proven by `quartet-levelgen pipeturn`; the README says how.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pullthepin_art as P  # noqa: E402
from pullthepin_art import INK, C, E, RR, CAP, shape, grow, inked, crescent, mix, r, sr  # noqa: E402

ROOT = P.ROOT
SPRITES = os.path.join(ROOT, "assets/Data/Sprites/PipeTurn")
MATERIALS = os.path.join(ROOT, "assets/Data/PipeTurn")
RES = os.path.join(ROOT, "assets/Resources/PipeTurn")
SCENES = os.path.join(ROOT, "assets/Scenes")
LEVELS = os.path.join(ROOT, "assets/Levels")

sprites = {}
templates = {}
controllers = {}


def sprite(name, shapes):
    sprites[name] = shapes
    return "Sprites/PipeTurn/" + name


node = P.node


def ref(i, path=None):
    d = {"ref": i}
    if path:
        d["path"] = path
    return d


def comp(t, fields=None, **kw):
    c = {"type": t, "fields": fields or {}}
    c.update(kw)
    return c


# ---------------------------------------------------------------------------------------------------------------
# Shared materials. The fill of a piece takes one of the three agents' materials; the steel of the pipes and
# the board plate have their own, so a block skin can recolour every level at once.

MAT = {
    "PipeDry": "#4B5563",      # an empty tube: dark inside
    "PipeIce": "#9FE3FF",      # frosty blue
    "PipeGas": "#79D13A",      # poisonous green
    "PipeSteel": "#C3CDD8",    # the pipes' metal
    "PipeBoard": "#5C6F86",    # the board behind the pieces
}
FILL_MATS = ["PipeTurn/PipeDry", "PipeTurn/PipeIce", "PipeTurn/PipeGas"]

# ---------------------------------------------------------------------------------------------------------------
# Pieces, drawn for turn step 0 in a 1 x 1 cell, centred. Arms run from the centre to the cell's edge; the
# shell is drawn in light greys so that the steel material tints it, the fill in white so that the agent's
# material colours it.

ARM_W, FILL_W = 0.4, 0.2
SIDES = {"L": (-1, 0), "R": (1, 0), "U": (0, 1), "D": (0, -1)}
KIND_ARMS = {"I": "LR", "L": "LD", "T": "LUD"}


def arm_rect(side, width, length=0.5, start=0.0):
    dx, dy = SIDES[side]
    mid = start + length / 2
    if dx:
        return RR((dx * mid, 0), length, width, "#FFFFFF", corner=0.0)
    return RR((0, dy * mid), width, length, "#FFFFFF", corner=0.0)


def shell(arms, hub=True):
    parts = [arm_rect(s, ARM_W, 0.46) for s in arms]
    if hub:
        parts.append(C((0, 0), ARM_W, "#FFFFFF"))
    out = inked(parts, 0.035)
    # The tube's shade and highlight along every arm, then a flange at every open end.
    for s in arms:
        dx, dy = SIDES[s]
        if dx:
            out.append(RR((dx * 0.25, -0.11), 0.5, 0.06, "#A9B3BE", corner=0.0))
            out.append(RR((dx * 0.25, 0.13), 0.5, 0.045, "#FFFFFF", corner=0.0))
        else:
            out.append(RR((-0.11, dy * 0.25), 0.06, 0.5, "#A9B3BE", corner=0.0))
            out.append(RR((0.13, dy * 0.25), 0.045, 0.5, "#FFFFFF", corner=0.0))
    for s in arms:
        dx, dy = SIDES[s]
        at = (dx * 0.44, dy * 0.44)
        size = (0.1, 0.52) if dx else (0.52, 0.1)
        out += [grow(RR(at, size[0], size[1], "#D5DCE4", corner=0.03), 0.03), RR(at, size[0], size[1], "#D5DCE4", corner=0.03)]
    return out


# The fill's rim: a mid grey that the agent's material darkens with it, so a light agent (frosty ice) still
# shows a dark edge against the white steel.
FILL_RIM = "#33404D"
FILL_RIM_W = 0.09


def fill(arms, hub=True, length=0.5):
    out = [arm_rect(s, FILL_W + FILL_RIM_W, length) for s in arms]
    for o in out:
        o["color"] = FILL_RIM
    if hub:
        out.append(C((0, 0), FILL_W + FILL_RIM_W, FILL_RIM))
    out += [arm_rect(s, FILL_W, length) for s in arms]
    if hub:
        out.append(C((0, 0), FILL_W, "#FFFFFF"))
    return out


def plate(locked):
    base = "#E4E9EF" if not locked else "#8E99A6"
    out = [grow(RR((0, 0), 0.94, 0.94, base, corner=0.12), 0.025), RR((0, 0), 0.94, 0.94, base, corner=0.12),
           RR((0, -0.38), 0.86, 0.08, mix(base, "#000000", 0.12), corner=0.03)]
    if locked:
        for x, y in [(-0.36, 0.36), (0.36, 0.36), (-0.36, -0.36), (0.36, -0.36)]:
            out += [C((x, y), 0.11, INK), C((x, y), 0.08, "#D6DCE2"), RR((x, y), 0.07, 0.018, "#5A636E", corner=0.0, rot=40)]
    else:
        # A curved arrow in the corner says "tap to turn".
        out += [shape("RING", (0.33, 0.33), (0.16, 0.16), "#B5C0CC", innerRatio=0.55),
                shape("TRIANGLE", (0.41, 0.31), (0.07, 0.07), "#B5C0CC", rot=180)]
    return out


def build_pieces():
    sprite("Plate", plate(False))
    sprite("PlateLocked", plate(True))
    for k, arms in KIND_ARMS.items():
        sprite("Shell" + k, shell(arms, hub=k != "I"))
        sprite("Fill" + k, fill(arms, hub=k != "I"))
    sprite("ShellStub", shell("D"))
    sprite("FillStub", fill("D"))
    # Sources: a tank (ice: a frosty cylinder with a snowflake; gas: a green drum with a skull).
    ice = inked([RR((0, 0.02), 0.78, 0.74, "#DDF4FF", corner=0.2), RR((0, 0.4), 0.5, 0.1, "#9FB6C8", corner=0.04)], 0.035)
    ice += [RR((-0.26, 0.02), 0.1, 0.6, "#FFFFFF", corner=0.05), RR((0, -0.3), 0.7, 0.07, "#A8D8F0", corner=0.03)]
    for a in (0, 60, 120):
        ice.append(CAP((0.06, 0.04), 0.05, 0.4, "#4AA8E0", rot=a))
    ice += [C((0.06, 0.04), 0.09, "#4AA8E0"), C((0.06, 0.04), 0.05, "#FFFFFF")]
    sprite("TankIce", ice)
    gas = inked([RR((0, 0.02), 0.74, 0.76, "#5DAE2E", corner=0.12), RR((0, 0.42), 0.44, 0.08, "#3E7A1E", corner=0.03)], 0.035)
    gas += [RR((0, 0.22), 0.74, 0.05, "#3E7A1E", corner=0.0), RR((0, -0.2), 0.74, 0.05, "#3E7A1E", corner=0.0),
            RR((-0.24, 0.02), 0.08, 0.6, "#8AD45A", corner=0.04)]
    gas += [C((0.05, 0.04), 0.26, "#F4F7E8"), RR((0.05, -0.07), 0.14, 0.1, "#F4F7E8", corner=0.03),
            C((-0.01, 0.05), 0.08, "#2B2230"), C((0.11, 0.05), 0.08, "#2B2230"),
            shape("TRIANGLE", (0.05, -0.02), (0.04, 0.04), "#2B2230", rot=180)]
    sprite("TankGas", gas)
    # Goals: a nozzle at the end of the stub that points at the character.
    noz = inked([shape("TRIANGLE", (0, 0.28), (0.56, 0.3), "#FFFFFF"), RR((0, 0.1), 0.44, 0.14, "#FFFFFF", corner=0.04)], 0.035)
    noz += [RR((0, 0.1), 0.44, 0.04, "#A9B3BE", corner=0.0)]
    sprite("Nozzle", noz)
    sprite("Wall", inked([RR((0, 0), 0.92, 0.92, "#8A6E5A", corner=0.06)], 0.03) +
           [RR((0, y), 0.92, 0.03, "#6E5444", corner=0.0) for y in (-0.15, 0.15)] +
           [RR((x, y), 0.03, 0.3, "#6E5444", corner=0.0) for x, y in [(0.0, 0.3), (-0.22, 0.0), (0.22, 0.0), (0.0, -0.3)]])
    sprite("BoardPanel", [RR((0, 0), 1, 1, "#FFFFFF", corner=0.06)])


# ---------------------------------------------------------------------------------------------------------------
# The villain: a burly thief in a black mask, a beanie and a striped jumper, drawn on the people's rig (the
# same parts as the pin game's people, so every character clip moves him).

THIEF_SKIN = "#E8B58C"


def thief_face(kind):
    skin = THIEF_SKIN
    if kind == "Fire":
        skin = mix(skin, "#4A4446", 0.72)
    out = []
    head = C((0, 0), P.HEAD_D + 0.02, skin)
    beanie = E((-0.02, 0.15), 0.52, 0.3, "#26222B")
    out += [grow(head, P.OUT), grow(beanie, P.OUT), head, beanie,
            RR((-0.01, 0.05), 0.52, 0.07, "#3A3440", corner=0.03), C((-0.04, 0.3), 0.09, "#E23B3B")]
    out += [E((0.06, -0.11), 0.34, 0.2, mix(skin, "#5A4A48", 0.35))]   # stubble
    out += [C((-0.14, -0.02), 0.09, INK), C((-0.14, -0.02), 0.062, skin)]
    # The mask across the eyes.
    out += [RR((0.06, -0.005), 0.42, 0.13, "#16121A", corner=0.06)]
    eyes = [(0.01, 0.0), (0.14, 0.0)]
    if kind == "Happy":       # a gloating squint and a wide grin
        for ex, ey in eyes:
            out += [E((ex, ey), 0.08, 0.035, "#FFFFFF")]
        out += [C((0.085, -0.1), 0.16, INK), C((0.085, -0.1), 0.12, "#FFFFFF"), RR((0.085, -0.065), 0.2, 0.08, mix(skin, "#5A4A48", 0.35), corner=0.0),
                RR((0.085, -0.1), 0.12, 0.008, "#B0B0B8", corner=0.0)]
    elif kind == "Sad":       # wide, scared eyes and a wobbly mouth
        for ex, ey in eyes:
            out += [C((ex, ey), 0.08, "#FFFFFF"), C((ex + 0.005, ey - 0.01), 0.035, INK)]
        out += [CAP((0.01, 0.085), 0.08, 0.02, INK, rot=20), CAP((0.15, 0.085), 0.08, 0.02, INK, rot=-20)]
        out += crescent((0.085, -0.13), 0.1, INK, mix(skin, "#5A4A48", 0.35), -0.025)
        out += [C((0.2, 0.06), 0.05, "#6EC6FF")]
    elif kind == "Fire":
        for ex, ey in eyes:
            out += [C((ex, ey), 0.08, "#FFFFFF"), C((ex, ey), 0.022, INK)]
        out += [E((0.085, -0.12), 0.08, 0.06, INK)]
    else:                     # Normal and Angry: narrow, mean eyes under a heavy frown
        for ex, ey in eyes:
            out += [E((ex, ey), 0.085, 0.055, "#FFFFFF"), C((ex + 0.012, ey - 0.004), 0.032, "#C0392B" if kind == "Angry" else INK)]
        out += [CAP((0.015, 0.075), 0.1, 0.03, INK, rot=-22), CAP((0.155, 0.075), 0.1, 0.03, INK, rot=22)]
        out += [CAP((0.085, -0.13), 0.12, 0.025, INK, rot=-6)]
    return out


def thief_torso():
    body = [RR((0, 0), 0.42, 0.4, "#F2F2F2", corner=0.1), RR((0.12, 0.1), 0.18, 0.15, "#F2F2F2", corner=0.05),
            RR((-0.12, 0.1), 0.18, 0.15, "#F2F2F2", corner=0.05)]
    out = inked(body)
    for y in (0.12, 0.0, -0.12):
        out.append(RR((0, y), 0.42, 0.06, "#2B2230", corner=0.0))
    out += [RR((0, -0.17), 0.42, 0.06, "#4A4A55", corner=0.02)]
    return out


def build_villain():
    for k in P.FACES:
        sprite("ThiefFace" + k, thief_face(k))
    sprite("ThiefShirt", thief_torso())
    sprite("ThiefLeg", P.leg("#2E2A36", "#17141C"))
    sprite("ThiefArm", P.arm(THIEF_SKIN))
    sack = inked([C((0, 0), 0.34, "#C9A66B"), shape("TRIANGLE", (0, 0.2), (0.14, 0.12), "#C9A66B")], 0.025)
    sack += [RR((0, 0.15), 0.16, 0.04, "#8A6A3A", corner=0.02), C((0.02, -0.02), 0.13, "#E8C96A"), C((0.02, -0.02), 0.09, "#F7DE8A")]
    sprite("ThiefSack", sack)
    t = P.person("Thief", "Sprites/PipeTurn/ThiefFaceNormal", "Sprites/PipeTurn/ThiefShirt", None,
                 "Sprites/PipeTurn/ThiefLeg", "Sprites/PipeTurn/ThiefArm")
    t["components"][0]["fields"]["controller"] = "PipeTurn/Anim/Character"
    body = t["children"][0]
    body["children"].insert(0, node("Sack", (-0.22, -0.08), [sr("Sprites/PipeTurn/ThiefSack", 9)]))
    templates["Visuals/Thief"] = t


# ---------------------------------------------------------------------------------------------------------------
# Characters as placed in levels: a visual on the people's rig with its model, emote and (for goals) an ice
# block that grows over it.

def emote_node():
    return {"template": "PullThePin/Visuals/Emote", "name": "Emoji", "id": "emo", "position": [0, 1.0, 0],
            "components": [comp("PullThePinGame.EmojiHandler", {
                "spriteRenderer": ref("emo", "Icon"), "animator": ref("emo"),
                "sprites": ["Sprites/PullThePin/" + e for e in P.EMOTES]})]}


def character(name, visual, faces, body_colors, kind="NONE"):
    vis = {"template": visual, "name": "Visual", "id": "v",
           "overrides": {"Engine.Animator": {"controller": "PipeTurn/Anim/Character"}},
           "components": [comp("PullThePinGame.HumanAnimationCatcher"),
                          comp("PullThePinGame.CharacterModel", {
                              "faceRenderer": ref("v", "Body/Head/Face"), "bodyRenderers": [ref("v", "Body/Torso")],
                              "type": kind, "faceMaterials": faces, "bodyMaterials": body_colors,
                              "rightHandPoint": ref("v", "Body/ArmFront/HandFront"),
                              "leftHandPoint": ref("v", "Body/ArmBack/HandBack")})]}
    return node(name, children=[vis, emote_node()])


def faces_of(prefix, lib="PullThePin"):
    return ["Sprites/%s/%sFace%s" % (lib, prefix, k) for k in P.FACES]


def build_characters():
    templates["Characters/Villain"] = character("Villain", "PipeTurn/Visuals/Thief", faces_of("Thief", "PipeTurn"),
                                                ["#F2F2F2", "#4a3b35"])
    templates["Characters/Hero"] = character("Hero", "PullThePin/Visuals/HeroA", faces_of("HeroA"), ["#3D7BD9", "#4a3b35"], "BOY")
    templates["Characters/Heroine"] = character("Heroine", "PullThePin/Visuals/GirlA", faces_of("GirlA"), ["#E85D9C", "#4a3b35"], "GIRL")
    templates["Characters/GirlB"] = character("GirlB", "PullThePin/Visuals/GirlB", faces_of("GirlB"), ["#9B59B6", "#4a3b35"])
    templates["Characters/GirlC"] = character("GirlC", "PullThePin/Visuals/GirlC", faces_of("GirlC"), ["#1ABC9C", "#4a3b35"])
    templates["Characters/BoyB"] = character("BoyB", "PullThePin/Visuals/HeroB", faces_of("HeroB"), ["#2EAD5B", "#4a3b35"])
    templates["Characters/BoyC"] = character("BoyC", "PullThePin/Visuals/HeroC", faces_of("HeroC"), ["#F39C12", "#4a3b35"])
    ice = inked([RR((0, 0), 0.92, 1.36, "#CFEFFF", corner=0.12)], 0.025)
    ice[1]["color"] = "#CFEFFF70"
    ice += [RR((-0.3, 0.1), 0.08, 0.9, "#FFFFFFB0", corner=0.04, rot=4), RR((0.28, -0.36), 0.14, 0.05, "#FFFFFF90", corner=0.02),
            shape("STAR", (0.28, 0.5), (0.14, 0.14), "#FFFFFF", sides=4, innerRatio=0.3)]
    ice[0]["color"] = "#5FA8D3C0"
    sprite("IceCube", ice)


# ---------------------------------------------------------------------------------------------------------------
# The hero's block: a console with a big red button, a cell door with bars.

def build_block():
    console = inked([RR((0, -0.25), 0.7, 0.9, "#7A8794", corner=0.08), RR((0, 0.25), 0.8, 0.16, "#95A3B0", corner=0.05)], 0.03)
    console += [RR((0, -0.2), 0.5, 0.5, "#5E6A76", corner=0.05)] + \
        [C((x, -0.05), 0.07, c) for x, c in [(-0.15, "#3FBF5F"), (0.0, "#FFD23F"), (0.15, "#2F80ED")]] + \
        [RR((0, -0.32), 0.36, 0.05, "#2B2230", corner=0.02)]
    sprite("Console", console)
    sprite("ButtonCap", inked([E((0, 0), 0.4, 0.2, "#E8304A")], 0.03) + [E((-0.06, 0.03), 0.14, 0.06, "#FF8C9C")])
    frame = inked([RR((0, 0), 1.2, 1.7, "#6B7785", corner=0.06)], 0.03) + [RR((0, -0.05), 0.96, 1.52, "#59636F", corner=0.03)]
    sprite("DoorFrame", frame)
    # Bars only, so the heroine shows through them.
    bars = [RR((x, 0), 0.08, 1.5, "#9AA6B3", corner=0.03) for x in (-0.36, -0.12, 0.12, 0.36)]
    bars += [RR((0, y), 0.96, 0.1, "#9AA6B3", corner=0.03) for y in (0.7, -0.7, 0.0)]
    door = inked(bars, 0.025) + [RR((x, 0.05), 0.025, 1.3, "#C9D2DC", corner=0.0) for x in (-0.38, -0.14, 0.1, 0.34)]
    door += [C((0.3, 0.0), 0.14, INK), C((0.3, 0.0), 0.1, "#E8C94A"), RR((0.3, -0.02), 0.025, 0.05, INK, corner=0.0)]
    sprite("Door", door)
    sprite("Floor", [RR((0, 0), 10, 3.2, "#7A6A5E", corner=0.0), RR((0, 1.55), 10, 0.1, "#5F5047", corner=0.0)] +
           [RR((x, 0.9), 0.04, 1.2, "#6A5A50", corner=0.0) for x in (-4, -2, 0, 2, 4)])
    wall = [RR((0, 0), 10, 18, "#B9C7D6", corner=0.0)]
    for row in range(18):
        y = -8.75 + row * 1.0
        wall.append(RR((0, y - 0.5), 10, 0.04, "#A7B6C6", corner=0.0))
        for k in range(6):
            x = -5 + (k + (0.5 if row % 2 else 0)) * 2.0
            wall.append(RR((x, y), 0.04, 1.0, "#A7B6C6", corner=0.0))
    wall += [RR((x, 0), 0.5, 18, "#AEBDCC", corner=0.0) for x in (-3.9, 3.9)]
    sprite("Backdrop", wall)
    # Sprays: frost flakes and gas puffs.
    sprite("Flake", [shape("STAR", (0, 0), (1, 1), "#FFFFFF", sides=6, innerRatio=0.35)])
    sprite("Puff", [C((-0.2, -0.1), 0.6, "#FFFFFF"), C((0.2, -0.08), 0.6, "#FFFFFF"), C((0, 0.15), 0.7, "#FFFFFF")])


def particles(**kw):
    f = {"duration": 0.5, "looping": False, "playOnAwake": False, "rateOverTime": 0, "angle": 180, "sortingLayer": "Effects"}
    f.update(kw)
    return comp("Engine.ParticleSystem", f)


def build_fx():
    # A spray points down at rest (the game turns it to the side it comes out of).
    jets = {"Ice": dict(colorStart="#E6F8FF", colorEnd="#9FE3FF00", sprite="Sprites/PipeTurn/Flake", startSize=[0.1, 0.2]),
            "Gas": dict(colorStart="#8EE05ACC", colorEnd="#4E9A2200", sprite="Sprites/PipeTurn/Puff", startSize=[0.14, 0.26])}
    for name, look in jets.items():
        templates["Effects/%sSpray" % name] = node("%sSpray" % name, comps=[comp("ParticleLifeCheck", {"pSystem": ref("jet", "Jet")})],
                                                   children=[node("Jet", rotation=180, comps=[particles(
                                                       duration=1.0, looping=True, rateOverTime=26, startLifetime=[0.35, 0.6],
                                                       startSpeed=[1.2, 2.2], angle=18, shape="CONE", radius=0.08,
                                                       sizeEnd=1.8, startRotation=[0, 360], maxParticles=40, **look)])],
                                                   id="jet")
        burst = dict(duration=0.8, looping=True, rateOverTime=30, startLifetime=[0.4, 0.8], startSpeed=[0.6, 1.6],
                     shape="CIRCLE", radius=0.35, angle=360, sizeEnd=1.6, startRotation=[0, 360], maxParticles=50,
                     bursts=[{"time": 0, "count": 16}], **look)
        burst["startSize"] = [0.14, 0.3]
        templates["Effects/%sBurst" % name] = node("%sBurst" % name, comps=[particles(**burst)])
    templates["Effects/Hearts"] = node("Hearts", comps=[particles(
        duration=0.6, startLifetime=[0.8, 1.2], startSpeed=[0.6, 1.4], startSize=[0.2, 0.32], sizeEnd=1.2, gravityModifier=-0.1,
        bursts=[{"time": 0, "count": 10}], shape="CONE", angle=30, radius=0.2, colorStart="#FF5C7A", colorEnd="#FF5C7A00",
        particleShape="HEART", maxParticles=20)])


# ---------------------------------------------------------------------------------------------------------------
# Animation: the people's clips from the pin game plus the button press; triggers "press", "dead", "finish"
# and the bool "lose".

def build_anim():
    c = P.character_controller()
    q = "inOutQuad"
    c["clips"].append(P.clip("Press", 0.45, False, {"armF": [(0, 0, "outQuad"), (0.15, 75, "inQuad"), (0.25, 60, q), (0.45, 0)],
                                                   "lean": [(0, 0, q), (0.15, -8, q), (0.45, 0)],
                                                   "body": [(0, [0, 0], q), (0.15, [0, -0.03], q), (0.45, [0, 0])]},
                             [(0.15, "OnButtonPressedEvent")]))
    c["states"].append({"name": "Press", "clip": "Press"})
    c["parameters"]["triggers"] += ["press", "dead", "finish"]
    c["parameters"]["bools"] = {"lose": False}
    c["transitions"] += [{"from": "*", "to": "Press", "trigger": "press", "toSelf": True},
                         {"from": "*", "to": "Die", "trigger": "dead"},
                         {"from": "*", "to": "Win", "trigger": "finish"},
                         {"from": "Press", "to": "Idle", "exitTime": 1},
                         {"from": "Idle", "to": "Lose", "when": [{"bool": "lose", "is": True}]}]
    controllers["Character"] = c
    controllers["Button"] = {
        "parameters": {"triggers": ["press"]},
        "clips": [{"name": "Up", "length": 0.1, "tracks": [{"path": "Cap", "property": "position", "keys": [{"t": 0, "v": [0, 0.3]}]}]},
                  {"name": "Press", "length": 0.35, "tracks": [{"path": "Cap", "property": "position", "keys": [
                      {"t": 0, "v": [0, 0.3], "ease": "outQuad"}, {"t": 0.12, "v": [0, 0.22], "ease": "inOutQuad"}, {"t": 0.35, "v": [0, 0.3]}]}]}],
        "states": [{"name": "Up", "clip": "Up"}, {"name": "Press", "clip": "Press"}], "default": "Up",
        "transitions": [{"from": "*", "to": "Press", "trigger": "press", "toSelf": True}, {"from": "Press", "to": "Up", "exitTime": 1}]}
    controllers["Door"] = {
        "parameters": {"triggers": ["open"]},
        "clips": [{"name": "Shut", "length": 0.1, "tracks": [{"path": "Panel", "property": "position", "keys": [{"t": 0, "v": [0, -0.05]}]}]},
                  # A shutter: the bars roll up into the top of the frame.
                  {"name": "Open", "length": 0.6, "tracks": [
                      {"path": "Panel", "property": "position", "keys": [{"t": 0, "v": [0, -0.05], "ease": "inOutQuad"}, {"t": 0.6, "v": [0, 0.72]}]},
                      {"path": "Panel", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1], "ease": "inOutQuad"}, {"t": 0.6, "v": [1, 0.08, 1]}]}]}],
        "states": [{"name": "Shut", "clip": "Shut"}, {"name": "Open", "clip": "Open"}], "default": "Shut",
        "transitions": [{"from": "Shut", "to": "Open", "trigger": "open"}]}


def build_templates():
    templates["Backdrop"] = node("Backdrop", comps=[sr("Sprites/PipeTurn/Backdrop", 0, layer="Background")])
    templates["MainBlock"] = main_block()


def main_block():
    """The hero's block on the floor, the same in every level: console and hero on the left, the heroine's cell
    in the middle."""
    floor_y = -4.95
    block = {"name": "MainBlock", "id": "main", "components": [comp("PipeTurnGame.MainBlockAnim", {
        "guy": ref("main", "Hero/Visual"), "girl": ref("main", "Heroine/Visual"), "door": ref("main", "Door"),
        "button": ref("main", "Console/Button"), "heartFX": ref("main", "Hearts"),
        "winEmoji": [ref("main", "Heroine/Emoji"), ref("main", "Hero/Emoji")]})],
        "children": [
            node("Floor", (0, floor_y - 1.6), [sr("Sprites/PipeTurn/Floor", 2, layer="Background")]),
            node("Console", (-3.55, floor_y + 0.7), [sr("Sprites/PipeTurn/Console", 5)], children=[
                {"name": "Button", "components": [comp("Engine.Animator", {"controller": "PipeTurn/Anim/Button"})],
                 "children": [node("Cap", (0, 0.3), [sr("Sprites/PipeTurn/ButtonCap", 6)])]}]),
            {"template": "PipeTurn/Characters/Hero", "name": "Hero", "position": [-2.55, floor_y + 0.6, 0], "rotation": [0, 180, 0]},
            node("Door", (0.5, floor_y + 0.85), comps=[comp("Engine.Animator", {"controller": "PipeTurn/Anim/Door"}),
                                                       sr("Sprites/PipeTurn/DoorFrame", 4)],
                 children=[node("Panel", (0, -0.05), [sr("Sprites/PipeTurn/Door", 18)])]),
            {"template": "PipeTurn/Characters/Heroine", "name": "Heroine", "position": [0.5, floor_y + 0.6, 0], "rotation": [0, 180, 0]},
            {"template": "PipeTurn/Effects/Hearts", "name": "Hearts", "position": [-1.0, floor_y + 1.6, 0]},
        ]}
    return block


def main():
    build_pieces()
    build_villain()
    build_characters()
    build_block()
    build_fx()
    build_anim()
    build_templates()
    for d in (SPRITES, MATERIALS, RES):
        shutil.rmtree(d, ignore_errors=True)
    for name, shapes in sprites.items():
        P.write(os.path.join(SPRITES, name + ".json"), {"type": "Sprite", "fields": {"shapes": shapes}})
    for name, color in MAT.items():
        P.write(os.path.join(MATERIALS, name + ".json"), {"type": "Material", "fields": {"color": color}})
    for path, n in templates.items():
        P.write(os.path.join(RES, path + ".json"), n)
    for path, c in controllers.items():
        P.write(os.path.join(RES, "Anim", path + ".json"), c)
    print("%d sprites, %d templates, %d controllers" % (len(sprites), len(templates), len(controllers)))


if __name__ == "__main__":
    main()
