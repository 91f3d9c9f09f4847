#!/usr/bin/env python3
"""Builds the pin-pulling game's procedural art as data: sprites (shape layers), visual templates, animation
controllers and the ArtSheet scene that lays every piece out. Run from the repository root; it rewrites
assets/Data/Sprites/PullThePin, assets/Resources/PullThePin/{Visuals,Anim} and assets/Scenes/ArtSheet.json."""
import json
import math
import os
import shutil

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets/Data/Sprites/PullThePin")
VISUALS = os.path.join(ROOT, "assets/Resources/PullThePin/Visuals")
ANIM = os.path.join(ROOT, "assets/Resources/PullThePin/Anim")

INK = "#2B2230"          # the outline of every piece
OUT = 0.03               # outline width in world units

sprites = {}             # short name -> list of shapes
templates = {}           # path under Visuals -> node
controllers = {}         # path under Anim -> controller


def r(v):
    return round(v, 4)


def shape(kind, at=(0, 0), size=(1, 1), color="#FFFFFF", rot=0, **kw):
    s = {"shape": kind, "offset": [r(at[0]), r(at[1])], "size": [r(size[0]), r(size[1])], "color": color}
    if rot:
        s["rotation"] = r(rot)
    for k, v in kw.items():
        s[k] = r(v) if isinstance(v, float) else v
    return s


def C(at, d, color, **kw):
    return shape("CIRCLE", at, (d, d), color, **kw)


def E(at, w, h, color, rot=0, **kw):
    return shape("CIRCLE", at, (w, h), color, rot, **kw)


def RR(at, w, h, color, corner=0.05, rot=0, **kw):
    return shape("ROUNDED_RECT", at, (w, h), color, rot, cornerRadius=corner, **kw)


def CAP(at, w, h, color, rot=0, **kw):
    return shape("CAPSULE", at, (w, h), color, rot, **kw)


def grow(s, w):
    """The same shape grown by w on every side (used for the ink pass behind a group)."""
    g = dict(s)
    g["size"] = [r(s["size"][0] + 2 * w), r(s["size"][1] + 2 * w)]
    if "cornerRadius" in s:
        g["cornerRadius"] = r(s["cornerRadius"] + w)
    g["color"] = INK
    return g


def inked(shapes, w=OUT):
    """A group drawn with one ink outline around its union: every shape grown in ink first, then the fills."""
    return [grow(s, w) for s in shapes] + shapes


def sprite(name, shapes):
    sprites[name] = shapes
    return "Sprites/PullThePin/" + name


def crescent(at, d, color, bg, dy, dx=0.0):
    """An arc: a disc of `color` partly covered by a disc of the background colour shifted by (dx, dy)."""
    return [C(at, d, color), C((at[0] + dx, at[1] + dy), d * 1.02, bg)]


def mix(a, b, t):
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02X" % round(pa[i] + (pb[i] - pa[i]) * t) for i in range(3))


# ---------------------------------------------------------------------------------------------------------------
# People. Drawn facing right (the game mirrors them to face left), 1.2 units tall, origin at the middle, feet
# at y = -0.6. Heads are 0.5 across and carry the face picture; hair is part of the face so that the burnt
# face can char it.

SKIN = {"Light": "#F8CFA6", "Tan": "#D9A066", "Dark": "#8D5A3B"}
HEAD_D = 0.46


def eyes_open(skin, look=(0.0, 0.0), lashes=False, size=1.0):
    out = []
    for ex in (0.02, 0.14):
        at = (ex, 0.03)
        out += [E(at, 0.095 * size, 0.12 * size, INK), E(at, 0.07 * size, 0.095 * size, "#FFFFFF"),
                C((ex + 0.012 + look[0], 0.022 + look[1]), 0.05 * size, "#2A1E2E"),
                C((ex + 0.022 + look[0], 0.04 + look[1]), 0.018, "#FFFFFF")]
        if lashes:
            out.append(CAP((ex + 0.04, 0.09), 0.05, 0.018, INK, rot=-35))
    return out


def brows(color, tilt_inner=0.0, y=0.12, thick=0.024):
    # tilt_inner > 0 raises the inner ends (sad); < 0 lowers them (angry). The inner ends face each other.
    return [CAP((0.015, y), 0.085, thick, color, rot=tilt_inner),
            CAP((0.145, y), 0.085, thick, color, rot=-tilt_inner)]


def face(kind, skin_name, hair, style, girl):
    skin = SKIN[skin_name]
    hx, hy = 0.0, 0.0
    burnt = kind == "Fire"
    face_skin = skin
    if kind == "Angry":
        face_skin = mix(skin, "#E8483B", 0.28)
    if burnt:
        face_skin = mix(skin, "#4A4446", 0.72)
    hair_c = "#241E20" if burnt else hair
    out = []
    # Ink outline behind hair and head together.
    head = C((hx, hy), HEAD_D, face_skin)
    hair_cap = C((-0.03, 0.035), HEAD_D + 0.05, hair_c)
    fringe = []
    if style == "spiky":
        for i, (fx, fy, d) in enumerate([(-0.08, 0.19, 0.16), (0.02, 0.2, 0.15), (0.11, 0.17, 0.13), (0.18, 0.12, 0.09)]):
            fringe.append(C((fx, fy), d, hair_c))
        fringe.append(shape("TRIANGLE", (0.0, 0.27), (0.12, 0.1), hair_c, rot=-20))
        fringe.append(shape("TRIANGLE", (-0.12, 0.25), (0.12, 0.1), hair_c, rot=25))
    elif style == "cap":
        cap_c = "#3B3B48" if burnt else "#E74C3C"
        fringe += [E((-0.01, 0.16), 0.5, 0.24, cap_c), RR((0.2, 0.1), 0.22, 0.05, cap_c, corner=0.025),
                   C((-0.01, 0.285), 0.05, cap_c)]
    elif style == "curly":
        for fx, fy in [(-0.14, 0.16), (-0.05, 0.21), (0.05, 0.21), (0.13, 0.17), (-0.2, 0.06)]:
            fringe.append(C((fx, fy), 0.14, hair_c))
    elif style == "bangs":
        fringe += [E((-0.04, 0.17), 0.42, 0.18, hair_c), E((0.12, 0.14), 0.2, 0.14, hair_c, rot=-25)]
    elif style == "side":
        fringe += [E((0.0, 0.18), 0.44, 0.16, hair_c, rot=8), E((0.15, 0.12), 0.16, 0.12, hair_c, rot=-40)]
    elif style == "buns":
        fringe += [E((0.0, 0.18), 0.4, 0.14, hair_c), C((0.14, 0.13), 0.1, hair_c)]
    if burnt:
        # Charred, frizzy hair puffed up: a dark crown of tufts.
        fringe = [C((x, y), d, "#1E1A1B") for x, y, d in
                  [(-0.2, 0.12, 0.16), (-0.13, 0.22, 0.17), (-0.02, 0.26, 0.17), (0.09, 0.24, 0.16), (0.18, 0.16, 0.13)]]
    group = [hair_cap, head] + fringe
    out += [grow(s, OUT) for s in group]
    out += [hair_cap, C((0.02, -0.01), HEAD_D - 0.04, face_skin)] + fringe
    # Ear on the back side of the head (facing right).
    out += [C((-0.135, -0.01), 0.09, INK), C((-0.135, -0.01), 0.062, face_skin),
            E((-0.128, -0.01), 0.022, 0.034, mix(face_skin, "#000000", 0.25))]
    bg = face_skin
    mouth = (0.085, -0.115)
    if girl and not burnt:
        out += [E((-0.03, -0.06), 0.08, 0.05, "#FF8FA3A0"), E((0.19, -0.06), 0.06, 0.045, "#FF8FA3A0")]
    if kind == "Normal":
        out += eyes_open(skin, lashes=girl)
        out += brows(hair if not girl else INK, 0.0, thick=0.022)
        out += crescent(mouth, 0.12, INK, bg, 0.03)
    elif kind == "Happy":
        for ex in (0.02, 0.14):  # closed, smiling eyes: arcs bowed upward
            out += crescent((ex, 0.02), 0.1, INK, bg, -0.03)
        out += brows(hair if not girl else INK, 0.0, y=0.13, thick=0.022)
        # Wide open laugh: a dark half disc with teeth on top and a tongue.
        out += [C((0.085, -0.09), 0.17, INK), C((0.085, -0.09), 0.13, "#8E2B3A"),
                RR((0.085, -0.055), 0.2, 0.09, bg, corner=0.01), C((0.085, -0.15), 0.07, "#F0708A"),
                RR((0.085, -0.103), 0.11, 0.03, "#FFFFFF", corner=0.012)]
        out += [E((-0.03, -0.05), 0.08, 0.05, "#FF7F8FB0"), E((0.19, -0.05), 0.06, 0.045, "#FF7F8FB0")]
    elif kind == "Sad":
        out += eyes_open(skin, look=(-0.005, -0.015), lashes=girl)
        out += brows(INK, 22.0, y=0.115, thick=0.024)
        out += crescent((0.085, -0.115), 0.1, INK, bg, -0.025)
        # A tear running from the front eye.
        out += [C((0.165, -0.045), 0.055, "#2F80ED"), shape("TRIANGLE", (0.165, -0.015), (0.045, 0.05), "#2F80ED"),
                C((0.158, -0.05), 0.016, "#FFFFFF")]
    elif kind == "Angry":
        out += eyes_open(skin, look=(0.01, -0.005), lashes=girl, size=0.95)
        # Lids pulled down over the top of each eye.
        out += [RR((0.02, 0.085), 0.11, 0.05, bg, corner=0.0, rot=-18), RR((0.14, 0.085), 0.11, 0.05, bg, corner=0.0, rot=18)]
        out += brows(INK, -26.0, y=0.1, thick=0.034)
        # Gritted teeth.
        out += [RR((0.085, -0.12), 0.15, 0.075, INK, corner=0.025), RR((0.085, -0.12), 0.12, 0.048, "#FFFFFF", corner=0.015),
                RR((0.085, -0.12), 0.12, 0.008, "#9A9AA8", corner=0.0),
                RR((0.06, -0.12), 0.008, 0.048, "#9A9AA8", corner=0.0), RR((0.11, -0.12), 0.008, 0.048, "#9A9AA8", corner=0.0)]
        # An anger mark at the temple.
        for a in (0, 90, 180, 270):
            rad = math.radians(a + 45)
            out.append(CAP((-0.1 + 0.028 * math.cos(rad), 0.15 + 0.028 * math.sin(rad)), 0.045, 0.018, "#D92B2B", rot=a - 45))
    elif kind == "Fire":
        # Soot smudges, dazed white eyes, a coughing mouth and smoke rising.
        out += [E((-0.05, -0.09), 0.12, 0.07, "#5C5456"), E((0.16, 0.1), 0.09, 0.06, "#5C5456"),
                E((0.0, 0.13), 0.1, 0.05, "#6E6668")]
        for ex in (0.02, 0.14):
            out += [C((ex, 0.03), 0.1, INK), C((ex, 0.03), 0.08, "#FFFFFF"), C((ex + 0.005, 0.03), 0.022, INK)]
        out += [E(mouth, 0.08, 0.07, INK), E((0.085, -0.125), 0.05, 0.035, "#8E2B3A"),
                RR((0.085, -0.097), 0.06, 0.018, "#FFFFFF", corner=0.006)]
        for x, y, d, a in [(-0.06, 0.36, 0.11, "B0"), (0.03, 0.42, 0.14, "A0"), (-0.02, 0.52, 0.12, "80"),
                           (0.12, 0.37, 0.09, "B0"), (0.08, 0.55, 0.09, "60")]:
            out.append(C((x, y), d, "#8C8C92" + a))
    return out


def torso_boy(emblem):
    # White so that the body colour tints it; shades are grey (they tint darker).
    shirt = [RR((0, 0), 0.36, 0.37, "#FFFFFF", corner=0.09), RR((0.1, 0.1), 0.16, 0.14, "#FFFFFF", corner=0.05),
             RR((-0.1, 0.1), 0.16, 0.14, "#FFFFFF", corner=0.05)]
    out = inked(shirt)
    out += [RR((0, -0.15), 0.36, 0.07, "#C8C8C8", corner=0.03),          # hem
            E((0.03, 0.17), 0.14, 0.05, "#A8A8A8")]                       # collar
    if emblem == "star":
        out.append(shape("STAR", (0.05, -0.01), (0.15, 0.15), "#B0B0B0", innerRatio=0.45))
    elif emblem == "stripe":
        out += [RR((0, 0.02), 0.36, 0.045, "#B4B4B4", corner=0.0), RR((0, -0.07), 0.36, 0.045, "#B4B4B4", corner=0.0)]
    else:
        out.append(C((0.05, -0.02), 0.12, "#B4B4B4"))
    return out


def dress_girl(trim):
    top = RR((0, 0.05), 0.32, 0.26, "#FFFFFF", corner=0.08)
    skirt = shape("TRIANGLE", (0, -0.15), (0.48, 0.3), "#FFFFFF")
    hemr = RR((0, -0.3), 0.5, 0.08, "#FFFFFF", corner=0.035)
    out = inked([top, skirt, hemr])
    out += [RR((0, -0.3), 0.48, 0.035, "#BDBDBD", corner=0.015), E((0.03, 0.17), 0.13, 0.05, "#A8A8A8"),
            RR((0, -0.05), 0.33, 0.05, "#C4C4C4", corner=0.02)]
    if trim == "dots":
        out += [C((x, y), 0.04, "#D0D0D0") for x, y in [(-0.12, -0.2), (0.0, -0.16), (0.12, -0.2), (-0.06, -0.26), (0.07, -0.26)]]
    elif trim == "bow":
        out += [shape("TRIANGLE", (-0.035, -0.05), (0.06, 0.06), "#A0A0A0", rot=-90),
                shape("TRIANGLE", (0.035, -0.05), (0.06, 0.06), "#A0A0A0", rot=90), C((0, -0.05), 0.03, "#909090")]
    else:
        out += [RR((0, -0.22), 0.42, 0.03, "#C8C8C8", corner=0.01)]
    return out


def arm(skin):
    return inked([CAP((0, -0.13), 0.1, 0.3, skin), C((0.0, -0.27), 0.11, skin)])


def leg(pants, shoe, skirt=False):
    if skirt:
        parts = [CAP((0, -0.14), 0.1, 0.3, pants), RR((0.035, -0.275), 0.17, 0.085, shoe, corner=0.04)]
    else:
        parts = [CAP((0, -0.13), 0.13, 0.32, pants), RR((0.035, -0.275), 0.19, 0.09, shoe, corner=0.04)]
    out = inked(parts)
    out.append(E((0.06, -0.255), 0.07, 0.025, "#FFFFFF70"))
    return out


def hair_back(style, hair):
    if style == "long":
        parts = [RR((-0.04, 0.0), 0.52, 0.5, hair, corner=0.2), E((-0.2, -0.2), 0.18, 0.22, hair)]
    elif style == "ponytail":
        parts = [CAP((-0.28, -0.04), 0.14, 0.38, hair, rot=-18), C((-0.22, 0.12), 0.12, "#FF5C8A")]
    else:  # buns
        parts = [C((-0.15, 0.24), 0.17, hair), C((0.1, 0.27), 0.17, hair)]
    return inked(parts)


HEROES = {
    "A": dict(skin="Light", hair="#6B3E1F", style="spiky", pants="#2F4E8C", shoe="#E4E4E4", shirt="#3D7BD9", emblem="star"),
    "B": dict(skin="Tan", hair="#1F1B1D", style="cap", pants="#8C7A4B", shoe="#5A3A22", shirt="#2EAD5B", emblem="stripe"),
    "C": dict(skin="Dark", hair="#D9652B", style="curly", pants="#4A4A58", shoe="#D94C3C", shirt="#F39C12", emblem="dot"),
}
GIRLS = {
    "A": dict(skin="Light", hair="#F2C94C", style="bangs", back="long", legs="#F8CFA6", shoe="#E0457B", dress="#E85D9C", trim="dots"),
    "B": dict(skin="Tan", hair="#5A321C", style="side", back="ponytail", legs="#6C4C9C", shoe="#3A2A4A", dress="#9B59B6", trim="bow"),
    "C": dict(skin="Dark", hair="#1F1B1D", style="buns", back="buns", legs="#8D5A3B", shoe="#F2C94C", dress="#1ABC9C", trim="band"),
}
FACES = ["Normal", "Happy", "Sad", "Angry", "Fire"]


# Characters draw on their own sorting layer, in front of liquids and coins, so a puddle never hides feet.
CHAR_LAYER = "Foreground"


def sr(spr, order, color=None, layer="Default", material=None):
    f = {"sprite": spr, "sortingOrder": order}
    if layer != "Default":
        f["sortingLayer"] = layer
    if color:
        f["color"] = color
    if material:
        f["material"] = material
    return {"type": "Engine.SpriteRenderer", "fields": f}


def node(name, pos=(0, 0), comps=None, children=None, **kw):
    n = {"name": name}
    if pos != (0, 0):
        n["position"] = [r(pos[0]), r(pos[1]), 0]
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    n.update(kw)
    return n


def person(name, face_spr, torso_spr, torso_color, leg_spr, arm_spr, hair_back_spr=None):
    head_children = []
    if hair_back_spr:
        head_children.append(node("HairBack", (0, 0.24), [sr(hair_back_spr, 15, layer=CHAR_LAYER)]))
    head_children.append(node("Face", (0, 0.24), [sr(face_spr, 16, layer=CHAR_LAYER)]))
    body = node("Body", (0, 0), children=[
        node("ArmBack", (-0.03, 0.0), [sr(arm_spr, 10, "#D6D6D6", CHAR_LAYER)], [node("HandBack", (0, -0.28))]),
        node("LegBack", (-0.05, -0.3), [sr(leg_spr, 11, "#D0D0D0", CHAR_LAYER)]),
        node("LegFront", (0.06, -0.3), [sr(leg_spr, 12, layer=CHAR_LAYER)]),
        node("Torso", (0, -0.14), [sr(torso_spr, 13, torso_color, CHAR_LAYER)]),
        node("Head", (0, 0.05), children=head_children),
        node("ArmFront", (0.04, 0.0), [sr(arm_spr, 14, layer=CHAR_LAYER)], [node("HandFront", (0, -0.28))]),
    ])
    return node(name, comps=[{"type": "Engine.Animator", "fields": {"controller": "PullThePin/Anim/Character"}}],
                children=[body])


def build_people():
    for s in SKIN:
        sprite("Arm" + s, arm(SKIN[s]))
    for v, p in HEROES.items():
        for k in FACES:
            sprite("Hero%sFace%s" % (v, k), face(k, p["skin"], p["hair"], p["style"], False))
        sprite("Hero%sShirt" % v, torso_boy(p["emblem"]))
        sprite("Hero%sLeg" % v, leg(p["pants"], p["shoe"]))
        templates["Hero%s" % v] = person("Hero%s" % v, "Sprites/PullThePin/Hero%sFaceNormal" % v,
                                         "Sprites/PullThePin/Hero%sShirt" % v, p["shirt"],
                                         "Sprites/PullThePin/Hero%sLeg" % v, "Sprites/PullThePin/Arm" + p["skin"])
    for v, p in GIRLS.items():
        for k in FACES:
            sprite("Girl%sFace%s" % (v, k), face(k, p["skin"], p["hair"], p["style"], True))
        sprite("Girl%sDress" % v, dress_girl(p["trim"]))
        sprite("Girl%sLeg" % v, leg(p["legs"], p["shoe"], skirt=True))
        sprite("Girl%sHairBack" % v, hair_back(p["back"], p["hair"]))
        templates["Girl%s" % v] = person("Girl%s" % v, "Sprites/PullThePin/Girl%sFaceNormal" % v,
                                         "Sprites/PullThePin/Girl%sDress" % v, p["dress"],
                                         "Sprites/PullThePin/Girl%sLeg" % v, "Sprites/PullThePin/Arm" + p["skin"],
                                         "Sprites/PullThePin/Girl%sHairBack" % v)


# ---------------------------------------------------------------------------------------------------------------
# Sub-characters: the duck and the fat guy, one picture each (they fade as one).

def build_subchars():
    duck = [E((-0.02, -0.2), 0.72, 0.5, "#FFD23F"), shape("TRIANGLE", (-0.38, -0.06), (0.18, 0.2), "#FFD23F", rot=40),
            C((0.2, 0.16), 0.38, "#FFD23F"), CAP((0.43, 0.12), 0.2, 0.09, "#FF8C1A", rot=-8),
            RR((-0.06, -0.47), 0.05, 0.09, "#FF8C1A", corner=0.02), RR((0.1, -0.47), 0.05, 0.09, "#FF8C1A", corner=0.02)]
    d = inked(duck)
    d += [E((-0.06, -0.17), 0.36, 0.22, "#F2B705", rot=-12), E((-0.06, -0.14), 0.3, 0.14, "#FFE27A", rot=-12),
          RR((-0.02, -0.51), 0.13, 0.04, "#FF8C1A", corner=0.02), RR((0.14, -0.51), 0.13, 0.04, "#FF8C1A", corner=0.02),
          C((0.26, 0.2), 0.08, INK), C((0.272, 0.214), 0.026, "#FFFFFF"), CAP((0.44, 0.1), 0.16, 0.02, "#C25E00", rot=-8),
          E((0.16, 0.07), 0.07, 0.04, "#FF9F9FA0")]
    sprite("Duck", d)
    skin = SKIN["Light"]
    fat = [C((0, -0.12), 0.86, "#7FB04A"), C((0.02, 0.42), 0.36, skin), CAP((-0.4, -0.14), 0.16, 0.4, skin, rot=-12),
           CAP((0.42, -0.14), 0.16, 0.4, skin, rot=12), CAP((-0.16, -0.56), 0.18, 0.22, "#3E4A6B"),
           CAP((0.18, -0.56), 0.18, 0.22, "#3E4A6B"), RR((-0.16, -0.66), 0.24, 0.08, "#3A2A22", corner=0.035),
           RR((0.2, -0.66), 0.24, 0.08, "#3A2A22", corner=0.035)]
    f = inked(fat)
    f += [E((0.0, -0.2), 0.5, 0.45, "#93C25A"), C((0.04, -0.25), 0.04, INK), E((0.02, 0.52), 0.32, 0.12, "#3B2A20"),
          E((0.06, 0.32), 0.3, 0.1, "#C9A38A"), C((-0.04, 0.43), 0.06, INK), C((0.1, 0.43), 0.06, INK),
          C((-0.035, 0.44), 0.02, "#FFFFFF"), C((0.105, 0.44), 0.02, "#FFFFFF"),
          E((0.16, 0.38), 0.06, 0.04, "#FF8F8FA0"), E((-0.1, 0.38), 0.06, 0.04, "#FF8F8FA0")]
    f += crescent((0.03, 0.34), 0.1, INK, "#C9A38A", 0.025)
    f += [E((-0.2, 0.0), 0.1, 0.06, "#5F8F33"), E((0.25, 0.06), 0.08, 0.05, "#5F8F33")]
    sprite("FatGuy", f)
    for n in ("Duck", "FatGuy"):
        # The game turns Display to face like the replaced character; the wobble plays on Model inside it.
        templates[n] = node(n, children=[node("Display", children=[node("Model", comps=[
            sr("Sprites/PullThePin/" + n, 14, layer=CHAR_LAYER), {"type": "Engine.Animator", "fields": {"controller": "PullThePin/Anim/SubChar"}}])])])


# ---------------------------------------------------------------------------------------------------------------
# Emotes: an icon in a white bubble, shown above a head. The order of EMOTES is the emote numbering.

def bubble(color="#FFFFFF"):
    return inked([C((0, 0), 0.5, color), C((-0.14, -0.25), 0.09, color), C((-0.2, -0.32), 0.05, color)], 0.025)


def heart(at, d, color, hi=True):
    out = [grow(shape("HEART", at, (d, d * 0.92), color), 0.025), shape("HEART", at, (d, d * 0.92), color)]
    if hi:
        out.append(E((at[0] - d * 0.2, at[1] + d * 0.14), d * 0.2, d * 0.13, "#FFFFFFB0", rot=30))
    return out


def build_emotes():
    sprite("EmoteInLove", bubble() + heart((0, -0.01), 0.32, "#E8304A"))
    happy = bubble("#FFF4C2") + inked([C((0, 0), 0.3, "#FFCC33")], 0.02)
    happy += crescent((-0.055, 0.035), 0.07, INK, "#FFCC33", -0.022) + crescent((0.055, 0.035), 0.07, INK, "#FFCC33", -0.022)
    happy += [C((0, -0.04), 0.15, INK), RR((0, -0.005), 0.18, 0.07, "#FFCC33", corner=0.0), C((0, -0.08), 0.05, "#F0708A")]
    sprite("EmoteHappy", happy)
    sad = bubble("#E3F0FF") + inked([C((0, -0.06), 0.2, "#2F80ED"), shape("TRIANGLE", (0, 0.08), (0.15, 0.18), "#2F80ED")], 0.02)
    sad += [E((-0.04, -0.08), 0.05, 0.08, "#FFFFFFC0", rot=20)]
    sprite("EmoteSad", sad)
    cloud = [C((x, y), d, "#E23B3B") for x, y, d in [(-0.12, -0.03, 0.22), (0.0, 0.06, 0.26), (0.12, -0.02, 0.22), (0.0, -0.07, 0.22)]]
    angry = [grow(s, 0.025) for s in cloud] + cloud
    for a in (0, 90, 180, 270):
        rad = math.radians(a + 45)
        angry.append(CAP((0.06 * math.cos(rad), 0.02 + 0.06 * math.sin(rad)), 0.1, 0.035, "#FFFFFF", rot=a - 45))
    angry += [CAP((-0.16, -0.2), 0.05, 0.1, "#E23B3B", rot=30), CAP((0.15, 0.21), 0.04, 0.08, "#E23B3B", rot=30)]
    sprite("EmoteAngry", angry)
    aw = bubble("#FFE9A8") + inked([CAP((0, 0.04), 0.085, 0.24, "#F2542D"), C((0, -0.15), 0.085, "#F2542D")], 0.02)
    sprite("EmoteAwww", aw)
    q = bubble("#E8E1FF") + [C((0, 0.06), 0.26, INK), C((0, 0.06), 0.2, "#7B4DDB"), C((0, 0.06), 0.1, INK), C((0, 0.06), 0.06, "#E8E1FF"),
                             RR((-0.07, 0.0), 0.14, 0.1, "#E8E1FF", corner=0.0), CAP((0, -0.04), 0.085, 0.12, INK),
                             CAP((0, -0.04), 0.055, 0.1, "#7B4DDB"), C((0, -0.16), 0.085, INK), C((0, -0.16), 0.06, "#7B4DDB")]
    sprite("EmoteQuestion", q)
    sk = bubble("#D9D9E3") + inked([C((0, 0.04), 0.28, "#FAFAF5"), RR((0, -0.09), 0.16, 0.1, "#FAFAF5", corner=0.03)], 0.02)
    sk += [C((-0.06, 0.04), 0.08, INK), C((0.06, 0.04), 0.08, INK), shape("TRIANGLE", (0, -0.04), (0.04, 0.045), INK, rot=180)]
    sk += [RR((x, -0.11), 0.012, 0.05, INK, corner=0.0) for x in (-0.04, 0.0, 0.04)]
    sprite("EmoteSkull", sk)
    # The animator pops the Icon child, so the emote itself can sit anywhere above a head.
    templates["Emote"] = node("Emote", (0, 0), comps=[
        {"type": "Engine.Animator", "fields": {"controller": "PullThePin/Anim/Emote"}}],
        children=[node("Icon", comps=[sr("Sprites/PullThePin/EmoteInLove", 30, layer="Foreground")], scale=[0, 0, 1])])


EMOTES = ["EmoteInLove", "EmoteHappy", "EmoteSad", "EmoteAngry", "EmoteAwww"]


# ---------------------------------------------------------------------------------------------------------------
# Pins: steel bodies of several lengths (along x, centred) and the seven heads of the shop. Each head has an
# Arrow child, drawn pointing up in white so that the pin's state colour tints it.

STEEL, STEEL_HI, STEEL_LO = "#C9D3DD", "#F2F6FA", "#8D9AA8"


def build_pins():
    for length in (2, 3, 4, 5, 6):
        bar = [CAP((0, 0), length, 0.22, STEEL)]
        body = inked(bar, 0.025)
        body += [CAP((0, -0.05), length - 0.1, 0.06, STEEL_LO), CAP((0, 0.045), length - 0.14, 0.05, STEEL_HI)]
        sprite("PinBody%d" % length, body)
    sprite("PinArrow", [grow(shape("ARROW", (0, 0), (0.3, 0.24), "#FFFFFF", rot=90, innerRatio=0.42, headRatio=0.45), 0.02),
                        shape("ARROW", (0, 0), (0.3, 0.24), "#FFFFFF", rot=90, innerRatio=0.42, headRatio=0.45)])
    heads = {}
    heads["Circle"] = [C((0, 0), 0.62, INK), shape("RING", (0, 0), (0.57, 0.57), STEEL, innerRatio=0.62),
                       shape("RING", (0, 0), (0.5, 0.5), STEEL_HI, innerRatio=0.86), C((0, 0), 0.33, INK), C((0, 0), 0.3, "#4B5866")]
    heads["Heart"] = heart((0, 0), 0.62, "#E8304A")
    rose = inked([E((-0.2, -0.18), 0.26, 0.12, "#3E9B4F", rot=35), E((0.2, -0.18), 0.26, 0.12, "#3E9B4F", rot=-35),
                  C((0, 0.02), 0.5, "#D6203A")], 0.025)
    for d, c in [(0.4, "#B5122E"), (0.32, "#E8304A"), (0.22, "#B5122E"), (0.14, "#F0506A"), (0.07, "#A10E28")]:
        rose.append(C((0.01 * (0.4 - d) * 10, 0.02 + 0.01 * (0.4 - d) * 5), d, c))
    heads["Rose"] = rose
    heads["Star"] = inked([shape("STAR", (0, 0), (0.68, 0.66), "#FFC93C", innerRatio=0.48)], 0.025) + \
        [shape("STAR", (0, -0.01), (0.4, 0.38), "#FFE27A", innerRatio=0.48)]
    em = inked([C((0, 0), 0.6, "#FFCC33")], 0.025) + [C((-0.1, 0.08), 0.07, INK), C((0.1, 0.08), 0.07, INK)]
    em += [C((0, -0.06), 0.32, INK), C((0, -0.015), 0.34, "#FFCC33")]
    em += [E((-0.17, -0.06), 0.08, 0.05, "#FF8F8FB0"), E((0.17, -0.06), 0.08, 0.05, "#FF8F8FB0")]
    heads["Emoji"] = em
    petals = [E((0.15 * math.cos(math.radians(a)), 0.15 * math.sin(math.radians(a))), 0.3, 0.2, "#FF9EC7", rot=a)
              for a in range(90, 450, 72)]
    heads["Flower"] = inked(petals, 0.025) + [C((0, 0), 0.2, INK), C((0, 0), 0.16, "#FFD23F"), C((-0.02, 0.02), 0.05, "#FFF1A8")]
    bands = ["#E8304A", "#FF8C1A", "#FFD23F", "#3FBF5F", "#2F80ED", "#8E44AD"]
    rb = [C((0, -0.1), 0.72, INK)]
    for i, c in enumerate(bands):
        rb.append(C((0, -0.1), 0.68 - i * 0.08, c))
    rb.append(C((0, -0.1), 0.68 - 6 * 0.08, "#BDE7FF"))
    cloud = [C((-0.22, -0.13), 0.2, "#FFFFFF"), C((-0.08, -0.1), 0.22, "#FFFFFF"), C((0.08, -0.11), 0.2, "#FFFFFF"),
             C((0.22, -0.13), 0.2, "#FFFFFF"), RR((0, -0.24), 0.76, 0.2, "#FFFFFF", corner=0.08)]
    rb += [grow(s, 0.025) for s in cloud] + cloud
    heads["Rainbow"] = rb
    for name, shapes in heads.items():
        spr = sprite("PinHead" + name, shapes)
        templates["Pins/PinHead" + name] = node("PinHead" + name, children=[
            node("Head", comps=[sr(spr, 21)]),
            node("Arrow", comps=[sr("Sprites/PullThePin/PinArrow", 22, "#33CC55")])])
    for length in (2, 3, 4, 5, 6):
        templates["Pins/PinBody%d" % length] = node("PinBody%d" % length, comps=[sr("Sprites/PullThePin/PinBody%d" % length, 20)])


# ---------------------------------------------------------------------------------------------------------------
# Drops. Water, lava and gas are drawn as merged blobs (metaballs); lava carries a brighter core liquid of its
# own; paper is a small sheet drawn as a sprite.

def metaball(liquid, color, radius, rim=2, rim_color="#FFFFFF59", order=0):
    return {"type": "Engine.MetaballLayer", "fields": {"liquid": liquid, "color": color, "radius": radius,
            "rimWidth": rim, "rimColor": rim_color, "sortingOrder": order}}


def build_drops():
    def drop_icon(c, hi):
        return inked([C((0, -0.02), 0.2, c), shape("TRIANGLE", (0, 0.1), (0.15, 0.16), c)], 0.02) + \
            [E((-0.04, -0.03), 0.04, 0.07, hi, rot=20)]
    sprite("DropWater", drop_icon("#2F80ED", "#BFE0FF"))
    sprite("DropLava", drop_icon("#FF6A13", "#FFE066"))
    sprite("DropGas", drop_icon("#6FD44A", "#D8FFC8"))
    sprite("DropPaper", [grow(RR((0, 0), 0.24, 0.2, "#FFFFFF", corner=0.03, rot=-12), 0.018),
                         RR((0, 0), 0.24, 0.2, "#FFFFFF", corner=0.03, rot=-12),
                         RR((0.0, 0.0), 0.2, 0.012, "#C9CED6", corner=0.0, rot=-12),
                         E((0.05, -0.04), 0.06, 0.03, "#E9ECF1", rot=-12)])
    templates["Drops/Water"] = node("Water", comps=[sr("Sprites/PullThePin/DropWater", 0, layer="Liquid"),
                                    metaball("Water", "#2F80ED", 0.16, 2, "#A9D8FF99")])
    templates["Drops/Lava"] = node("Lava", comps=[sr("Sprites/PullThePin/DropLava", 0, layer="Liquid"),
                                   metaball("Lava", "#FF5A0E", 0.17, 3, "#FFB347CC")],
                                   children=[node("Core", comps=[metaball("LavaCore", "#FFE066", 0.085, 0, "#FFFFFF00", 1)])])
    templates["Drops/Gas"] = node("Gas", comps=[sr("Sprites/PullThePin/DropGas", 0, layer="Liquid"),
                                  metaball("Gas", "#62CC3A8C", 0.2, 3, "#D8FFC866", 2)])
    templates["Drops/Paper"] = node("Paper", comps=[sr("Sprites/PullThePin/DropPaper", 3, layer="Liquid")])


# ---------------------------------------------------------------------------------------------------------------
# Effects: particle looks (the game adds the life check that hands them back to their pool).

def particles(**kw):
    f = {"duration": 0.5, "looping": False, "playOnAwake": False, "rateOverTime": 0, "angle": 180,
         "sortingLayer": "Effects"}
    f.update(kw)
    return {"type": "Engine.ParticleSystem", "fields": f}


def build_fx():
    sprite("Spark", [shape("STAR", (0, 0), (1, 1), "#FFFFFF", sides=4, innerRatio=0.3)])
    sprite("SmokePuff", [C((-0.22, -0.1), 0.6, "#FFFFFF"), C((0.2, -0.08), 0.6, "#FFFFFF"), C((0, 0.15), 0.7, "#FFFFFF")])
    templates["FX/Hit"] = node("HitFX", comps=[particles(
        duration=0.3, startLifetime=[0.25, 0.45], startSpeed=[2.5, 4.5], startSize=[0.18, 0.3], sizeEnd=0.2,
        bursts=[{"time": 0, "count": 12}], shape="CIRCLE", radius=0.05, colorStart="#FFFFFF",
        colorEnd="#FFB02E00", sprite="Sprites/PullThePin/Spark", maxParticles=40)],
        children=[node("Ring", comps=[particles(
            duration=0.3, startLifetime=[0.22, 0.22], startSpeed=[0, 0], startSize=[0.3, 0.3], sizeEnd=4.0,
            bursts=[{"time": 0, "count": 1}], shape="POINT", colorStart="#FFFFFFE0", colorEnd="#FFE06600",
            particleShape="RING", maxParticles=2)])])
    templates["FX/Smoke"] = node("SmokeFX", comps=[particles(
        duration=0.6, startLifetime=[0.7, 1.1], startSpeed=[0.3, 0.8], startSize=[0.2, 0.32], sizeEnd=2.0,
        bursts=[{"time": 0, "count": 6}], rateOverTime=8, gravityModifier=-0.06, angle=35, shape="CONE",
        radius=0.15, colorStart="#7C7C84D0", colorEnd="#D6D6DA00", sprite="Sprites/PullThePin/SmokePuff",
        startRotation=[0, 360], maxParticles=40)])
    templates["FX/Explosion"] = node("ExplosionFX", comps=[particles(
        duration=0.2, startLifetime=[0.16, 0.16], startSpeed=[0, 0], startSize=[0.8, 0.8], sizeEnd=3.2,
        bursts=[{"time": 0, "count": 1}], shape="POINT", colorStart="#FFF7D0", colorEnd="#FFB02E00", maxParticles=2)],
        children=[
            node("Fire", comps=[particles(duration=0.3, startLifetime=[0.3, 0.6], startSpeed=[2.5, 5.5],
                 startSize=[0.3, 0.55], sizeEnd=0.3, bursts=[{"time": 0, "count": 26}], shape="CIRCLE", radius=0.2,
                 angle=360, colorStart="#FFD23F", colorEnd="#E2361200", maxParticles=60)]),
            node("Sparks", comps=[particles(duration=0.3, startLifetime=[0.4, 0.8], startSpeed=[4, 7],
                 startSize=[0.1, 0.16], sizeEnd=0.3, gravityModifier=0.5, bursts=[{"time": 0, "count": 14}],
                 shape="CIRCLE", radius=0.1, angle=360, colorStart="#FFF3A0", colorEnd="#FF8C1A00",
                 sprite="Sprites/PullThePin/Spark", maxParticles=30)]),
            node("Smoke", comps=[particles(duration=0.4, startDelay=0.08, startLifetime=[0.7, 1.0],
                 startSpeed=[0.5, 1.1], startSize=[0.25, 0.4], sizeEnd=1.8, gravityModifier=-0.08,
                 bursts=[{"time": 0, "count": 8}], shape="CIRCLE", radius=0.3, angle=360, colorStart="#4A4448D8",
                 colorEnd="#9A969800", sprite="Sprites/PullThePin/SmokePuff", startRotation=[0, 360],
                 maxParticles=30)])])


# ---------------------------------------------------------------------------------------------------------------
# Rope, cutter trail, tutorial hand, coin.

def build_misc():
    sprite("RopeHolder", inked([RR((0, 0.05), 0.4, 0.12, "#7A808A", corner=0.04), shape("RING", (0, -0.06), (0.16, 0.16),
                               "#A7AEB8", innerRatio=0.55)], 0.025) + [C((-0.13, 0.05), 0.04, INK), C((0.13, 0.05), 0.04, INK)])
    sprite("RopeKnot", inked([C((0, 0), 0.14, "#C9965A"), E((0.06, -0.06), 0.06, 0.12, "#C9965A", rot=30),
                             E((-0.06, -0.06), 0.06, 0.12, "#C9965A", rot=-30)], 0.02) + [C((0, 0.01), 0.05, "#A87A43")])
    templates["Rope"] = node("Rope", comps=[{"type": "Engine.LineRenderer", "fields": {
        "positions": [[0, 0, 0], [0, -1.5, 0]], "useWorldSpace": True, "startWidth": 0.075, "endWidth": 0.075,
        "startColor": "#B5834A", "endColor": "#C9965A", "numCapVertices": 4, "sortingOrder": 8}}],
        children=[node("Holder", comps=[sr("Sprites/PullThePin/RopeHolder", 9)]),
                  node("Knot", (0, -1.5), comps=[sr("Sprites/PullThePin/RopeKnot", 9)])])
    templates["Cutter"] = node("Cutter", comps=[{"type": "Engine.TrailRenderer", "fields": {
        "time": 0.22, "minVertexDistance": 0.04, "startWidth": 0.16, "endWidth": 0.0,
        "startColor": "#FFFFFFF0", "endColor": "#BDE7FF00", "sortingLayer": "Effects", "sortingOrder": 5}}])
    skin = "#FFD9B8"
    hand = [CAP((0, -0.2), 0.16, 0.42, skin), RR((0.08, -0.52), 0.4, 0.38, skin, corner=0.14),
            CAP((0.13, -0.36), 0.14, 0.2, skin, rot=90), CAP((0.16, -0.47), 0.14, 0.22, skin, rot=90),
            CAP((0.15, -0.58), 0.13, 0.2, skin, rot=90), CAP((-0.14, -0.5), 0.13, 0.28, skin, rot=-35),
            RR((0.08, -0.78), 0.36, 0.14, "#4F8FE8", corner=0.04)]
    h = inked(hand, 0.03)
    h += [E((-0.015, -0.06), 0.07, 0.05, "#FFF1E6"), RR((0.08, -0.75), 0.36, 0.03, "#7FB1F5", corner=0.0),
          CAP((0.2, -0.42), 0.14, 0.02, "#E0A98A", rot=0), CAP((0.21, -0.525), 0.14, 0.02, "#E0A98A", rot=0)]
    sprite("TutorialHand", h)
    templates["TutorialHand"] = node("TutorialHand", children=[
        node("Display", comps=[sr("Sprites/PullThePin/TutorialHand", 40, layer="Effects")])])
    coin = inked([C((0, 0), 0.5, "#D49A1B")], 0.025)
    coin += [C((0, 0), 0.4, "#F7C948"), shape("RING", (0, 0), (0.4, 0.4), "#FFE27A", innerRatio=0.88),
             shape("STAR", (0, -0.005), (0.22, 0.21), "#D9A21E", innerRatio=0.5),
             shape("STAR", (0.008, 0.004), (0.2, 0.19), "#FFDF6B", innerRatio=0.5),
             E((-0.1, 0.11), 0.12, 0.05, "#FFFFFFD0", rot=40), C((0.12, -0.12), 0.03, "#FFFFFFA0")]
    sprite("Coin", coin)
    templates["Coin"] = node("Coin", children=[node("Display", comps=[
        sr("Sprites/PullThePin/Coin", 18), {"type": "Engine.Animator", "fields": {"controller": "PullThePin/Anim/Coin"}}])])


# ---------------------------------------------------------------------------------------------------------------
# Level pieces: 1 x 1 ground tiles in three styles (a top tile with its surface and a fill tile) and the
# backdrop, 10 x 18 units.

def build_level():
    import random
    rng = random.Random(7)
    styles = {
        "Dirt": ("#8B5A2B", "#6E4420", "#A8743F", ("#5DBB63", "#3E9B4F")),
        "Stone": ("#8E8E9A", "#6B6B78", "#B4B4C0", ("#A6B8A0", "#7D9477")),
        "Clay": ("#C98E4F", "#A66F36", "#E0AE73", ("#E8C27A", "#C99A4D")),
    }
    for name, (base, dark, light, (top, top_dark)) in styles.items():
        def body(with_top):
            out = [RR((0, 0), 1.0, 1.0, base, corner=0.0)]
            if name == "Stone":
                for row in range(4):
                    y = -0.375 + row * 0.25
                    out.append(RR((0, y - 0.125), 1.0, 0.025, dark, corner=0.0))
                    for k in range(3):
                        x = -0.5 + ((k + (0.5 if row % 2 else 0)) % 3) / 3 + 0.001
                        out.append(RR((x, y), 0.025, 0.25, dark, corner=0.0))
                    out.append(RR((-0.25 + (row % 2) * 0.2, y + 0.06), 0.2, 0.03, light, corner=0.01))
            elif name == "Clay":
                for row in range(5):
                    y = -0.4 + row * 0.2
                    out.append(RR((0, y), 1.0, 0.05, dark if row % 2 else light, corner=0.0))
            else:
                for _ in range(7):
                    x, y = rng.uniform(-0.4, 0.4), rng.uniform(-0.4, 0.25)
                    out.append(E((x, y), rng.uniform(0.07, 0.13), rng.uniform(0.05, 0.09), dark))
                for _ in range(3):
                    x, y = rng.uniform(-0.4, 0.4), rng.uniform(-0.4, 0.25)
                    out.append(E((x, y), 0.06, 0.04, light))
            if with_top:
                out.append(RR((0, 0.42), 1.0, 0.16, top, corner=0.0))
                for k in range(5):
                    out.append(C((-0.4 + k * 0.2, 0.33), 0.14, top))
                out.append(RR((0, 0.485), 1.0, 0.03, mix(top, "#FFFFFF", 0.35), corner=0.0))
                out.append(RR((0, 0.34), 1.0, 0.02, top_dark, corner=0.0))
            return out
        sprite("Ground%sTop" % name, body(True))
        sprite("Ground%sFill" % name, body(False))
    bd = []
    sky = ["#6EC3F0", "#7CCAF2", "#8BD1F4", "#9AD8F6", "#A9DEF7", "#B8E4F8", "#C6EAF9", "#D4EFFA", "#E0F4FB"]
    for i, c in enumerate(sky):
        bd.append(RR((0, 9 - (i + 0.5) * 2.0), 10, 2.05, c, corner=0.0))
    bd += [C((2.8, 6.4), 2.2, "#FFF6C8A0"), C((2.8, 6.4), 1.3, "#FFF3B0")]
    for cx, cy, s in [(-2.6, 5.6, 1.0), (1.2, 3.2, 0.8), (-3.4, 1.0, 0.7)]:
        for dx, dy, d in [(-0.5, 0, 0.8), (0, 0.25, 1.0), (0.55, 0, 0.8), (0, -0.15, 0.7)]:
            bd.append(C((cx + dx * s, cy + dy * s), d * s, "#FFFFFFE6"))
    # Far hills, kept inside the 10 x 18 frame.
    bd += [E((-2.6, -6.6), 6.0, 4.6, "#A9D9A2"), E((2.9, -7.0), 5.6, 3.8, "#95CE90"), RR((0, -8.0), 10, 2.0, "#86C482", corner=0.0)]
    sprite("Backdrop", bd)
    templates["Backdrop"] = node("Backdrop", comps=[sr("Sprites/PullThePin/Backdrop", 0, layer="Background")])


# ---------------------------------------------------------------------------------------------------------------
# Animation. Every character clip keys every animated part (missing ones hold the rest pose), so that a clip
# never inherits a limb from the one before it.

PARTS = {  # (path, property) -> rest value
    ("Body", "position"): [0, 0], ("Body", "rotation"): 0, ("Body", "scale"): [1, 1, 1],
    ("Body/Head", "rotation"): 0, ("Body/ArmBack", "rotation"): 0, ("Body/ArmFront", "rotation"): 0,
    ("Body/LegBack", "rotation"): 0, ("Body/LegFront", "rotation"): 0,
}
ALIAS = {"body": ("Body", "position"), "lean": ("Body", "rotation"), "squash": ("Body", "scale"),
         "head": ("Body/Head", "rotation"), "armB": ("Body/ArmBack", "rotation"), "armF": ("Body/ArmFront", "rotation"),
         "legB": ("Body/LegBack", "rotation"), "legF": ("Body/LegFront", "rotation")}


def clip(name, length, loop, keys, events=()):
    """keys: alias -> list of (t, value[, ease])."""
    tracks = []
    given = {ALIAS[a]: ks for a, ks in keys.items()}
    for (path, prop), rest in PARTS.items():
        ks = given.get((path, prop), [(0, rest)])
        tr = {"path": path, "property": prop, "keys": []}
        for k in ks:
            e = {"t": k[0], "v": k[1]}
            if len(k) > 2:
                e["ease"] = k[2]
            tr["keys"].append(e)
        tracks.append(tr)
    c = {"name": name, "length": length, "loop": loop, "tracks": tracks}
    if events:
        c["events"] = [{"t": t, "function": f} for t, f in events]
    return c


def swing(a, length, phase=False, ease="inOutQuad"):
    s = -a if phase else a
    return [(0, s, ease), (length / 2, -s, ease), (length, s)]


def character_controller():
    q = "inOutQuad"
    clips = [
        clip("Idle", 1.6, True, {"body": [(0, [0, 0], q), (0.8, [0, 0.012], q), (1.6, [0, 0])],
                                 "squash": [(0, [1, 1, 1], q), (0.8, [1.02, 0.985, 1], q), (1.6, [1, 1, 1])],
                                 "armB": [(0, 4, q), (0.8, 7, q), (1.6, 4)], "armF": [(0, -4, q), (0.8, -7, q), (1.6, -4)],
                                 "head": [(0, 0, q), (0.8, 3, q), (1.6, 0)]}),
        clip("Walk", 0.6, True, {"legF": swing(26, 0.6), "legB": swing(26, 0.6, True), "armF": swing(24, 0.6, True),
                                 "armB": swing(24, 0.6), "lean": [(0, -3)],
                                 "body": [(0, [0, 0], q), (0.15, [0, 0.03], q), (0.3, [0, 0], q), (0.45, [0, 0.03], q), (0.6, [0, 0])]}),
        clip("Run", 0.4, True, {"legF": swing(42, 0.4), "legB": swing(42, 0.4, True), "armF": swing(55, 0.4, True),
                                "armB": swing(55, 0.4), "lean": [(0, -12)],
                                "body": [(0, [0, 0], q), (0.1, [0, 0.05], q), (0.2, [0, 0], q), (0.3, [0, 0.05], q), (0.4, [0, 0])]}),
        clip("Fall", 0.5, True, {"armF": [(0, 125, q), (0.25, 150, q), (0.5, 125)], "armB": [(0, -125, q), (0.25, -150, q), (0.5, -125)],
                                 "legF": [(0, 18, q), (0.25, 8, q), (0.5, 18)], "legB": [(0, -18, q), (0.25, -8, q), (0.5, -18)],
                                 "head": [(0, 8)]}),
        clip("Win", 1.0, False, {"body": [(0, [0, 0], "outQuad"), (0.25, [0, 0.18], "inQuad"), (0.5, [0, 0], "outQuad"),
                                          (0.75, [0, 0.18], "inQuad"), (1.0, [0, 0])],
                                 "armF": [(0, 0, "outBack"), (0.2, 140)], "armB": [(0, 0, "outBack"), (0.2, -140)],
                                 "legF": [(0, 0), (0.25, 12), (0.5, 0), (0.75, 12), (1.0, 0)],
                                 "legB": [(0, 0), (0.25, -12), (0.5, 0), (0.75, -12), (1.0, 0)]},
             [(1.0, "OnWinEndEvent")]),
        clip("Happy", 0.8, True, {"body": [(0, [0, 0], "outQuad"), (0.2, [0, 0.1], "inQuad"), (0.4, [0, 0], "outQuad"),
                                           (0.6, [0, 0.1], "inQuad"), (0.8, [0, 0])],
                                  "armF": [(0, 125, q), (0.2, 150, q), (0.4, 125, q), (0.6, 150, q), (0.8, 125)],
                                  "armB": [(0, -125, q), (0.2, -150, q), (0.4, -125, q), (0.6, -150, q), (0.8, -125)],
                                  "head": [(0, -5, q), (0.4, 5, q), (0.8, -5)]}),
        clip("Lose", 1.0, False, {"head": [(0, 0, q), (0.6, 22)], "armF": [(0, 0, q), (0.6, -6)], "armB": [(0, 0, q), (0.6, 6)],
                                  "lean": [(0, 0, q), (0.6, 6)], "body": [(0, [0, 0], q), (0.6, [0, -0.03])],
                                  "squash": [(0, [1, 1, 1], q), (0.6, [1.03, 0.95, 1])]},
             [(1.0, "OnLoseEndEvent")]),
        clip("Sad", 2.0, True, {"head": [(0, 22, q), (1.0, 26, q), (2.0, 22)], "armF": [(0, -6)], "armB": [(0, 6)],
                                "lean": [(0, 6)], "body": [(0, [0, -0.03], q), (1.0, [0, -0.045], q), (2.0, [0, -0.03])],
                                "squash": [(0, [1.03, 0.95, 1])]}),
        clip("Die", 1.0, False, {"lean": [(0, 0, "inQuad"), (0.15, -10, "inQuad"), (0.55, 90, "outQuad"), (0.65, 84, "outQuad"), (0.75, 90)],
                                 "body": [(0, [0, 0], "inQuad"), (0.55, [0, -0.36], "outQuad"), (0.65, [0, -0.32], "inQuad"), (0.75, [0, -0.36])],
                                 "armF": [(0, 0, q), (0.4, 120, q), (0.75, 160)], "armB": [(0, 0, q), (0.4, -100, q), (0.75, -150)],
                                 "legF": [(0, 0, q), (0.5, 20, q), (0.8, 6)], "legB": [(0, 0, q), (0.5, -10, q), (0.8, -4)],
                                 "head": [(0, 0, q), (0.75, -10)]},
             [(1.0, "OnDeadEndEvent")]),
        clip("Pain", 0.8, False, {"lean": [(0, 0, "outQuad"), (0.2, 25, "inQuad"), (0.55, 90)],
                                  "body": [(0, [0, 0], "outQuad"), (0.2, [-0.1, 0.08], "inQuad"), (0.55, [-0.2, -0.36])],
                                  "armF": [(0, 0, q), (0.3, 140)], "armB": [(0, 0, q), (0.3, -120)],
                                  "legF": [(0, 0, q), (0.3, 35, q), (0.6, 8)], "head": [(0, 0, q), (0.2, 20, q), (0.6, -8)]},
             [(0.8, "OnDeadEndEvent")]),
        # Panic doubles as burning: the fire sequence triggers it before the death.
        clip("Panic", 0.3, True, {"armF": [(0, 115, q), (0.15, 160, q), (0.3, 115)], "armB": [(0, -160, q), (0.15, -115, q), (0.3, -160)],
                                  "legF": swing(40, 0.3), "legB": swing(40, 0.3, True), "lean": [(0, -8)],
                                  "head": [(0, -8, q), (0.15, 8, q), (0.3, -8)],
                                  "body": [(0, [0, 0], q), (0.075, [0, 0.06], q), (0.15, [0, 0], q), (0.225, [0, 0.06], q), (0.3, [0, 0])]}),
        clip("Freeze", 0.5, True, {"armF": [(0, -4)], "armB": [(0, 4)], "squash": [(0, [0.97, 1, 1])],
                                   "body": [(0, [-0.008, 0], "step"), (0.1, [0.008, 0], "step"), (0.2, [-0.008, 0], "step"),
                                            (0.3, [0.008, 0], "step"), (0.4, [-0.008, 0], "step"), (0.5, [-0.008, 0])]}),
        clip("Slap", 0.6, False, {"armF": [(0, 0, "outQuad"), (0.2, 150, "inQuad"), (0.3, 40, "outQuad"), (0.6, 0)],
                                  "lean": [(0, 0, q), (0.2, 8, "inQuad"), (0.3, -10, "outQuad"), (0.6, 0)],
                                  "legF": [(0, 0, q), (0.3, 14, q), (0.6, 0)]},
             [(0.0, "OnStartSlapping"), (0.3, "OnSlappingHit"), (0.6, "OnEndSlapping")]),
        clip("BeingSlap", 0.6, False, {"head": [(0, 0, "outQuad"), (0.1, 35, "outQuad"), (0.4, 10, q), (0.6, 0)],
                                       "lean": [(0, 0, "outQuad"), (0.1, 14, q), (0.6, 0)],
                                       "body": [(0, [0, 0], "outQuad"), (0.1, [-0.08, 0], q), (0.6, [0, 0])]}),
        clip("Grab", 0.5, False, {"armF": [(0, 0, "outBack"), (0.3, 95)], "armB": [(0, 0, "outBack"), (0.3, 80)],
                                  "lean": [(0, 0, q), (0.3, -10)], "legF": [(0, 0, q), (0.3, 18)]},
             [(0.3, "OnCatchedEvent")]),
        clip("Pick", 1.0, False, {"lean": [(0, 0, q), (0.4, -35, q), (0.55, -35, q), (0.85, 0)],
                                  "body": [(0, [0, 0], q), (0.4, [0, -0.08], q), (0.55, [0, -0.08], q), (0.85, [0, 0])],
                                  "armF": [(0, 0, q), (0.4, 40, q), (0.55, 40, q), (0.85, 100)],
                                  "legF": [(0, 0, q), (0.4, 25, q), (0.55, 25, q), (0.85, 0)]},
             [(0.5, "OnPickItemEvent")]),
        clip("Holding", 1.6, True, {"armF": [(0, 100, q), (0.8, 106, q), (1.6, 100)], "body": [(0, [0, 0], q), (0.8, [0, 0.012], q), (1.6, [0, 0])],
                                    "armB": [(0, 4)]}),
        clip("Dance", 0.8, True, {"lean": [(0, -12, q), (0.4, 12, q), (0.8, -12)],
                                  "armF": [(0, 140, q), (0.4, 40, q), (0.8, 140)], "armB": [(0, -40, q), (0.4, -140, q), (0.8, -40)],
                                  "legF": [(0, 20, q), (0.4, -5, q), (0.8, 20)], "legB": [(0, 5, q), (0.4, -20, q), (0.8, 5)],
                                  "body": [(0, [0, 0], q), (0.2, [0, 0.06], q), (0.4, [0, 0], q), (0.6, [0, 0.06], q), (0.8, [0, 0])]}),
        clip("Detect", 0.5, False, {"body": [(0, [0, 0], "outQuad"), (0.15, [0, 0.14], "inQuad"), (0.3, [0, 0])],
                                    "armF": [(0, 0, "outBack"), (0.15, 130)], "armB": [(0, 0, "outBack"), (0.15, -130)],
                                    "lean": [(0, 0, q), (0.15, 8)], "head": [(0, 0, q), (0.15, -10)]}),
        clip("Scared", 0.3, True, {"armF": [(0, 130)], "armB": [(0, -130)], "lean": [(0, 8)], "head": [(0, -10)],
                                   "body": [(0, [-0.01, 0], "step"), (0.15, [0.01, 0], "step"), (0.3, [-0.01, 0])]}),
        clip("Give", 0.8, False, {"armF": [(0, 0, "outQuad"), (0.4, 80, q), (0.8, 0)], "lean": [(0, 0, q), (0.4, -8, q), (0.8, 0)]},
             [(0.8, "OnGiveItemEndEvent")]),
        clip("Attack", 0.6, False, {"armF": [(0, 0, "inQuad"), (0.2, -40, "outQuad"), (0.3, 95, q), (0.6, 0)],
                                    "lean": [(0, 0, q), (0.2, 8, "outQuad"), (0.3, -14, q), (0.6, 0)],
                                    "legF": [(0, 0, q), (0.3, 25, q), (0.6, 0)]},
             [(0.3, "OnAttackHitEvent")]),
        clip("TieUp", 1.6, True, {"armF": [(0, 148)], "armB": [(0, -148)], "legF": [(0, 4)], "legB": [(0, -4)],
                                  "lean": [(0, -4, q), (0.8, 4, q), (1.6, -4)], "head": [(0, 10, q), (0.8, 14, q), (1.6, 10)]}),
        clip("TieChair", 1.0, True, {"legF": [(0, 85)], "legB": [(0, 80)], "armF": [(0, -25)], "armB": [(0, -30)],
                                     "body": [(0, [0, -0.18])], "lean": [(0, -4, q), (0.5, 4, q), (1.0, -4)],
                                     "head": [(0, 10, q), (0.5, -6, q), (1.0, 10)]}),
    ]
    states = [{"name": c["name"], "clip": c["name"]} for c in clips]
    triggers = {"idle": "Idle", "walk": "Walk", "run": "Run", "fall": "Fall", "win": "Win", "lose": "Lose",
                "die": "Die", "pain": "Pain", "panic": "Panic", "freeze": "Freeze", "slap": "Slap",
                "beingSlap": "BeingSlap", "grab": "Grab", "pick": "Pick", "dance": "Dance", "detect": "Detect",
                "give": "Give", "attack": "Attack", "tieUp": "TieUp", "tieChair": "TieChair"}
    transitions = [{"from": "*", "to": st, "trigger": tr} for tr, st in triggers.items()]
    transitions += [{"from": "Win", "to": "Happy", "exitTime": 1}, {"from": "Lose", "to": "Sad", "exitTime": 1},
                    {"from": "Pick", "to": "Holding", "exitTime": 1}, {"from": "Detect", "to": "Scared", "exitTime": 1},
                    {"from": "Slap", "to": "Idle", "exitTime": 1}, {"from": "BeingSlap", "to": "Idle", "exitTime": 1},
                    {"from": "Give", "to": "Idle", "exitTime": 1}, {"from": "Attack", "to": "Idle", "exitTime": 1}]
    return {"parameters": {"triggers": list(triggers)}, "clips": clips, "states": states, "default": "Idle",
            "transitions": transitions}


def build_anim():
    controllers["Character"] = character_controller()
    controllers["Emote"] = {
        "parameters": {"triggers": ["show"]},
        "clips": [{"name": "Hidden", "length": 0.1, "tracks": [{"path": "Icon", "property": "scale", "keys": [{"t": 0, "v": [0, 0, 1]}]}]},
                  {"name": "Show", "length": 1.6, "tracks": [
                      {"path": "Icon", "property": "scale", "keys": [{"t": 0, "v": [0, 0, 1], "ease": "outBack"}, {"t": 0.25, "v": [1, 1, 1]},
                                                     {"t": 1.35, "v": [1, 1, 1], "ease": "inQuad"}, {"t": 1.6, "v": [0, 0, 1]}]},
                      {"path": "Icon", "property": "position", "keys": [{"t": 0, "v": [0, 0], "ease": "outQuad"}, {"t": 0.25, "v": [0, 0.08], "ease": "inOutQuad"},
                                                        {"t": 0.8, "v": [0, 0.12], "ease": "inOutQuad"}, {"t": 1.35, "v": [0, 0.08]}]}]}],
        "states": [{"name": "Hidden", "clip": "Hidden"}, {"name": "Show", "clip": "Show"}],
        "default": "Hidden",
        "transitions": [{"from": "*", "to": "Show", "trigger": "show", "toSelf": True},
                        {"from": "Show", "to": "Hidden", "exitTime": 1}]}
    controllers["SubChar"] = {
        "clips": [{"name": "Pop", "length": 0.3, "tracks": [{"property": "scale", "keys": [
                      {"t": 0, "v": [0.2, 0.2, 1], "ease": "outBack"}, {"t": 0.3, "v": [1, 1, 1]}]}]},
                  {"name": "Wobble", "length": 0.8, "loop": True, "tracks": [
                      {"property": "rotation", "keys": [{"t": 0, "v": -6, "ease": "inOutQuad"}, {"t": 0.4, "v": 6, "ease": "inOutQuad"}, {"t": 0.8, "v": -6}]},
                      {"property": "scale", "keys": [{"t": 0, "v": [1, 1, 1], "ease": "inOutQuad"}, {"t": 0.2, "v": [1.05, 0.95, 1], "ease": "inOutQuad"},
                                                     {"t": 0.4, "v": [1, 1, 1], "ease": "inOutQuad"}, {"t": 0.6, "v": [1.05, 0.95, 1], "ease": "inOutQuad"},
                                                     {"t": 0.8, "v": [1, 1, 1]}]}]}],
        "states": [{"name": "Pop", "clip": "Pop"}, {"name": "Wobble", "clip": "Wobble"}],
        "default": "Pop", "transitions": [{"from": "Pop", "to": "Wobble", "exitTime": 1}]}
    controllers["Coin"] = {
        "clips": [{"name": "Spin", "length": 1.2, "loop": True, "tracks": [
            {"property": "scale", "keys": [{"t": 0, "v": [1, 1, 1], "ease": "inOutQuad"}, {"t": 0.6, "v": [0.12, 1, 1], "ease": "inOutQuad"},
                                           {"t": 1.2, "v": [1, 1, 1]}]},
            {"property": "position", "keys": [{"t": 0, "v": [0, 0], "ease": "inOutQuad"}, {"t": 0.6, "v": [0, 0.05], "ease": "inOutQuad"},
                                              {"t": 1.2, "v": [0, 0]}]}]}],
        "states": [{"name": "Spin", "clip": "Spin"}], "default": "Spin", "transitions": []}


# ---------------------------------------------------------------------------------------------------------------
# The art sheet: every piece in a labelled grid, on a 9 x 16 view.

SHEET_POSES = ["Walk", "Run", "Happy", "Sad", "Die", "Panic", "Slap", "Grab", "Pick", "Dance", "TieUp", "TieChair"]


def build_sheet():
    objs = [node("Camera", (0, 0), [{"type": "Engine.Camera", "fields": {"orthographicSize": 8, "backgroundColor": "#DCE3EA"}}],
                 tag="MainCamera", **{"position": [0, 0, -10]})]
    labels = []

    def label(text, x, y, size=20):
        labels.append({"name": "L", "components": [
            {"type": "Engine.RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
             "anchoredPosition": [r(x * 120), r(y * 120)], "sizeDelta": [220, 40]}},
            {"type": "Engine.UI.Label", "fields": {"text": text, "fontSize": size, "color": "#2B2230",
             "alignment": "MiddleCenter", "raycastTarget": False}}]})

    def place(tpl, x, y, name=None, scale=None, **kw):
        n = {"template": "PullThePin/Visuals/" + tpl, "name": name or tpl.split("/")[-1], "position": [r(x), r(y), 0]}
        if scale:
            n["scale"] = scale
        n.update(kw)
        objs.append(n)

    def pic(spr, x, y, scale=1.0, order=5, layer="Default"):
        n = node(spr, (x, y), [sr("Sprites/PullThePin/" + spr, order, layer=layer)])
        if scale != 1.0:
            n["scale"] = scale
        objs.append(n)

    # Row 1: the six people.
    people = ["HeroA", "HeroB", "HeroC", "GirlA", "GirlB", "GirlC"]
    for i, p in enumerate(people):
        x = -3.75 + i * 1.5
        place(p, x, 6.95)
        label(p, x, 6.1)
    # Faces: one row per person, one column per face.
    for row, p in enumerate(people):
        y = 5.3 - row * 0.62
        label(p, -4.05, y, 16)
        for col, k in enumerate(FACES):
            pic("%sFace%s" % (p, k), -3.35 + col * 0.62, y)
    for col, k in enumerate(FACES):
        label(k, -3.35 + col * 0.62, 5.75, 15)
    # Poses, on the right of the faces.
    for i, pose in enumerate(SHEET_POSES):
        col, row = i % 4, i // 4
        x, y = 0.3 + col * 1.05, 4.9 - row * 1.5
        place(["HeroA", "GirlA", "HeroB", "GirlB"][(i + row) % 4], x, y, "Pose" + pose,
              overrides={":Engine.Animator": {"controller": "PullThePin/Anim/Sheet/" + pose}})
        label(pose, x, y - 0.72, 15)
    # Emotes.
    for i, e in enumerate(EMOTES + ["EmoteQuestion", "EmoteSkull"]):
        x = -3.9 + i * 1.3
        pic(e, x, 0.55, 1.3)
        label(e[5:], x, 0.0, 15)
    # Pin heads.
    heads = ["Circle", "Heart", "Rose", "Star", "Emoji", "Flower", "Rainbow"]
    for i, h in enumerate(heads):
        x = -3.9 + i * 1.3
        place("Pins/PinHead" + h, x, -0.7)
        label(h, x, -1.2, 15)
    # Pins assembled: bodies with heads.
    place("Pins/PinBody4", -2.3, -1.75)
    place("Pins/PinHeadCircle", -4.3 + 0.0, -1.75)
    place("Pins/PinBody3", 2.2, -1.75)
    place("Pins/PinHeadStar", 0.7, -1.75)
    label("Pins", -0.7, -1.75, 15)
    # Duck, fat guy, coin, hand, rope.
    place("Duck", -3.7, -3.0)
    label("Duck", -3.7, -3.75, 15)
    place("FatGuy", -2.3, -2.95, scale=0.9)
    label("FatGuy", -2.3, -3.75, 15)
    place("Coin", -1.0, -3.0)
    label("Coin", -1.0, -3.75, 15)
    place("TutorialHand", 0.3, -2.7)
    label("Hand", 0.35, -3.75, 15)
    objs.append({"template": "PullThePin/Visuals/Rope", "name": "Rope", "position": [1.6, -2.3, 0],
                 "overrides": {":Engine.LineRenderer": {"positions": [[1.6, -2.3, 0], [1.6, -3.8, 0]]}}})
    place("Emote", 3.0, -2.9, overrides={":Engine.Animator": {"controller": "PullThePin/Anim/Sheet/EmotePop"}})
    label("Rope", 1.6, -3.75, 15)
    label("Emote pop", 3.0, -3.75, 15)
    # Liquids and paper as small piles of drops, then the effects playing in a loop.
    pile = [(-0.24, 0), (-0.08, 0), (0.08, 0), (0.24, 0), (-0.16, 0.14), (0.0, 0.14), (0.16, 0.14), (-0.08, 0.27), (0.08, 0.27)]
    for i, d in enumerate(["Water", "Lava", "Gas", "Paper"]):
        x = -3.7 + i * 1.1
        for dx, dy in pile:
            place("Drops/" + d, x + dx * (1.0 if d != "Paper" else 1.1), -4.55 + dy, "Drop" + d)
        label(d, x, -5.0, 15)
    for i, fx in enumerate(["Hit", "Smoke", "Explosion"]):
        x = 0.9 + i * 1.25
        ov = {":Engine.ParticleSystem": {"looping": True, "playOnAwake": True}}
        if fx == "Hit":
            ov["Ring:Engine.ParticleSystem"] = {"looping": True, "playOnAwake": True}
        if fx == "Explosion":
            for c in ("Fire", "Sparks", "Smoke"):
                ov[c + ":Engine.ParticleSystem"] = {"looping": True, "playOnAwake": True}
        place("FX/" + fx, x, -4.4, overrides=ov)
        label(fx, x, -5.0, 15)
    # Ground tiles and the backdrop.
    for i, s in enumerate(["Dirt", "Stone", "Clay"]):
        x = -3.6 + i * 1.35
        pic("Ground%sTop" % s, x, -5.85)
        pic("Ground%sFill" % s, x, -6.85)
        label(s, x, -7.6, 15)
    pic("Backdrop", 2.9, -6.6, 0.15)
    label("Backdrop", 2.9, -7.6, 15)
    objs.append({"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": labels})
    return {"objects": objs}


def sheet_controllers():
    base = controllers["Character"]
    by_name = {c["name"]: c for c in base["clips"]}
    for pose in SHEET_POSES:
        c = dict(by_name[pose])
        c.pop("events", None)  # previews play the clip only, again and again
        c["loop"] = True
        controllers["Sheet/" + pose] = {"clips": [c], "states": [{"name": pose, "clip": pose}], "default": pose,
                                        "transitions": []}


    emote = controllers["Emote"]
    show = dict(emote["clips"][1], loop=True, length=2.0)
    controllers["Sheet/EmotePop"] = {"clips": [show], "states": [{"name": "Show", "clip": "Show"}], "default": "Show",
                                     "transitions": []}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    build_people()
    build_subchars()
    build_emotes()
    build_pins()
    build_drops()
    build_fx()
    build_misc()
    build_level()
    build_anim()
    sheet_controllers()
    for d in (SPRITES, VISUALS, ANIM):
        shutil.rmtree(d, ignore_errors=True)
    for name, shapes in sprites.items():
        write(os.path.join(SPRITES, name + ".json"), {"type": "Sprite", "fields": {"shapes": shapes}})
    for path, n in templates.items():
        write(os.path.join(VISUALS, path + ".json"), n)
    for path, c in controllers.items():
        write(os.path.join(ANIM, path + ".json"), c)
    write(os.path.join(ROOT, "assets/Scenes/ArtSheet.json"), build_sheet())
    print("%d sprites, %d templates, %d controllers" % (len(sprites), len(templates), len(controllers)))


if __name__ == "__main__":
    main()
