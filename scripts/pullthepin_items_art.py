#!/usr/bin/env python3
"""Builds the art and the templates of the pin-pulling game's weapons, hazards, portals, spawner and villains,
from the shape primitives, ink and palette of pullthepin_art. Run from anywhere; it rewrites only its own folders:
  assets/Data/Sprites/PullThePinItems          sprites (shape layers)
  assets/Resources/PullThePin/ItemVisuals      visual templates (art only)
  assets/Resources/PullThePin/ItemAnim         animation controllers
  assets/Resources/PullThePin/{Projectiles,Weapons,Hazards,Villains}   the templates levels place
and assets/Scenes/ItemSheet.json, a scene that lays every piece out."""
import copy
import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pullthepin_art as A  # noqa: E402
from pullthepin_art import C, E, RR, CAP, INK, shape, inked, grow, node, sr, mix, write  # noqa: E402

ROOT = A.ROOT
RES = os.path.join(ROOT, "assets/Resources/PullThePin")
SPRITES = os.path.join(ROOT, "assets/Data/Sprites/PullThePinItems")
VISUALS = os.path.join(RES, "ItemVisuals")
ANIM = os.path.join(RES, "ItemAnim")
GAMEPLAY = ["Projectiles", "Weapons", "Hazards", "Villains"]

sprites = {}
visuals = {}
controllers = {}
gameplay = {}


def sprite(name, shapes):
    sprites[name] = shapes
    return "Sprites/PullThePinItems/" + name


def comp(t, **fields):
    return {"type": t, "fields": fields}


def ref(i, path=None, component=None):
    r = {"ref": i}
    if path:
        r["path"] = path
    if component:
        r["component"] = component
    return r


def animator(ctrl):
    return comp("Engine.Animator", controller="PullThePin/ItemAnim/" + ctrl)


def visual(name):
    return {"template": "PullThePin/ItemVisuals/" + name, "name": "Visual"}


# ---------------------------------------------------------------------------------------------------------------
# Villains: the people of pullthepin_art (same proportions, ink and faces) with stubble, heavy brows and a
# look of their own: a soldier in a helmet, a prisoner in stripes, a bully in a backwards cap with a
# mohawk, a football player in helmet and jersey, a gentleman in a top hat, a scientist in goggles.

VILLAINS = {
    "Solider": dict(skin="Tan", hair="#3A2E24", shirt="#5B6B2F", pants="#4B5726", shoe="#2E2A22"),
    "Prisoner": dict(skin="Light", hair="#5A4A3A", shirt="#F2F2F2", pants="#F2F2F2", shoe="#3A3A40"),
    "BullyGuy": dict(skin="Light", hair="#C0392B", shirt="#7D3C98", pants="#2C3E50", shoe="#ECF0F1"),
    "FootballPlayer": dict(skin="Dark", hair="#1F1B1D", shirt="#D35400", pants="#F4F4F4", shoe="#222222"),
    "TopHatGuy": dict(skin="Light", hair="#2B2B2B", shirt="#2C2C3A", pants="#2C2C3A", shoe="#111111"),
    "MadScientist": dict(skin="Light", hair="#F4F4F4", shirt="#FFFFFF", pants="#566573", shoe="#4A2F1F"),
}
FACE_IDS = {"Normal": 0, "Happy": 1, "Sad": 2, "Angry": 3, "Fire": 4}


def villain_face(kind, who):
    p = VILLAINS[who]
    skin = A.SKIN[p["skin"]]
    out = A.face(kind, p["skin"], p["hair"], "none", False)
    if kind != "Fire":
        # Stubble on the jaw and heavy brows: every villain reads as one at a glance.
        out += [E((0.07, -0.14), 0.3, 0.13, "#2B223038"), E((-0.03, -0.08), 0.14, 0.1, "#2B223028")]
        if kind in ("Normal", "Happy"):
            out += [CAP((0.015, 0.125), 0.1, 0.034, INK, rot=-16), CAP((0.145, 0.125), 0.1, 0.034, INK, rot=16)]
    if who == "Solider" and kind != "Fire":
        out += [CAP((-0.06, -0.02), 0.018, 0.12, "#B5654A", rot=20)]  # a scar
    if who == "MadScientist" and kind != "Fire":
        # Goggles over the eyes, pushed a little up.
        for ex in (0.02, 0.14):
            out += [C((ex, 0.05), 0.13, INK), C((ex, 0.05), 0.1, "#7FE3F0B0"), C((ex - 0.02, 0.07), 0.03, "#FFFFFFC0")]
        out += [RR((0.08, 0.05), 0.05, 0.025, INK, corner=0.01), RR((-0.1, 0.06), 0.12, 0.03, "#5D4037", corner=0.01)]
    if who == "FootballPlayer" and kind != "Fire":
        out += [RR((0.02, -0.03), 0.07, 0.02, INK, corner=0.005), RR((0.14, -0.03), 0.07, 0.02, INK, corner=0.005)]
    del skin
    return out


def villain_hat(who):
    p = VILLAINS[who]
    if who == "Solider":
        helmet = [E((-0.02, 0.19), 0.56, 0.32, "#556B2F"), RR((-0.02, 0.1), 0.62, 0.06, "#4A5E28", corner=0.03)]
        return inked(helmet) + [E((-0.1, 0.26), 0.14, 0.07, "#6E8B3D"), C((0.12, 0.2), 0.05, "#3E4E20"),
                                C((-0.14, 0.16), 0.05, "#3E4E20"), C((0.0, 0.28), 0.04, "#3E4E20")]
    if who == "Prisoner":
        # A short buzz cut and a striped cap.
        cap = [E((-0.02, 0.16), 0.46, 0.2, "#F2F2F2"), RR((0.18, 0.1), 0.16, 0.04, "#F2F2F2", corner=0.02)]
        return inked(cap) + [RR((-0.02, 0.15), 0.44, 0.035, INK, corner=0.0), RR((-0.02, 0.21), 0.36, 0.03, INK, corner=0.0)]
    if who == "BullyGuy":
        cap = [E((0.0, 0.15), 0.48, 0.22, "#2980B9"), RR((-0.24, 0.09), 0.2, 0.05, "#2980B9", corner=0.025)]
        mohawk = [shape("TRIANGLE", (x, 0.29 + h / 2), (0.07, h), p["hair"]) for x, h in [(-0.06, 0.12), (0.02, 0.15), (0.1, 0.11)]]
        return inked(mohawk + cap) + [C((0.0, 0.26), 0.04, "#1F618D")]
    if who == "FootballPlayer":
        # A helmet over the crown and the back of the head; the face shows through the bars of its mask.
        helmet = [E((-0.04, 0.21), 0.56, 0.26, "#D35400"), RR((-0.19, 0.04), 0.17, 0.34, "#D35400", corner=0.07)]
        out = inked(helmet) + [RR((-0.06, 0.24), 0.05, 0.34, "#FFFFFF", corner=0.02, rot=-80), C((-0.18, 0.02), 0.08, "#A04000")]
        out += [CAP((0.24, -0.06), 0.035, 0.22, "#BDC3C7"), CAP((0.15, -0.15), 0.22, 0.03, "#BDC3C7"),
                CAP((0.15, -0.07), 0.22, 0.03, "#BDC3C7")]
        return out
    if who == "TopHatGuy":
        hat = [RR((0.0, 0.38), 0.34, 0.36, "#1C1C24", corner=0.03), RR((0.0, 0.19), 0.56, 0.06, "#1C1C24", corner=0.03)]
        out = inked(hat) + [RR((0.0, 0.25), 0.34, 0.06, "#C0392B", corner=0.0), E((-0.08, 0.44), 0.06, 0.18, "#3A3A48")]
        # A curled moustache and a monocle.
        out += [E((0.04, -0.09), 0.13, 0.05, INK, rot=15), E((0.14, -0.09), 0.13, 0.05, INK, rot=-15),
                shape("RING", (0.14, 0.03), (0.13, 0.13), "#F1C40F", innerRatio=0.8)]
        return out
    if who == "MadScientist":
        # Wild white hair puffing out on all sides.
        puffs = [C((x, y), d, p["hair"]) for x, y, d in [(-0.22, 0.12, 0.2), (-0.16, 0.24, 0.2), (-0.03, 0.29, 0.2),
                                                           (0.1, 0.26, 0.18), (0.2, 0.16, 0.15), (-0.26, -0.02, 0.16)]]
        return inked(puffs)
    return []


def villain_torso(who):
    if who == "Prisoner":
        out = A.torso_boy("none")
        out += [RR((0, y), 0.36, 0.045, "#2B2230", corner=0.0) for y in (0.1, 0.01, -0.08)]
        out += [RR((0.06, -0.02), 0.12, 0.07, "#FFFFFF", corner=0.01), RR((0.06, -0.02), 0.1, 0.012, INK, corner=0.0)]
        return out
    if who == "FootballPlayer":
        out = A.torso_boy("none")
        out += [E((-0.13, 0.12), 0.2, 0.12, "#FFFFFF"), E((0.13, 0.12), 0.2, 0.12, "#FFFFFF")]  # shoulder pads
        out += [RR((0.03, -0.03), 0.05, 0.14, "#FFFFFF", corner=0.01), RR((0.09, -0.03), 0.05, 0.14, "#FFFFFF", corner=0.01)]
        return out
    if who == "TopHatGuy":
        out = A.torso_boy("none")
        out += [shape("TRIANGLE", (0.04, 0.1), (0.14, 0.16), "#FFFFFF", rot=180), shape("TRIANGLE", (0.04, 0.15), (0.08, 0.05), "#C0392B"),
                C((0.05, -0.05), 0.03, "#F1C40F"), C((0.05, -0.12), 0.03, "#F1C40F")]
        return out
    if who == "MadScientist":
        coat = [RR((0, -0.04), 0.4, 0.46, "#FFFFFF", corner=0.08)]
        out = inked(coat) + [RR((0.04, -0.04), 0.015, 0.42, "#C8C8C8", corner=0.0), RR((0.12, 0.05), 0.08, 0.09, "#D6EAF8", corner=0.01),
                             CAP((0.12, 0.1), 0.02, 0.07, "#E74C3C"), shape("TRIANGLE", (0.03, 0.13), (0.1, 0.09), "#85C1E9", rot=180)]
        return out
    if who == "Solider":
        out = A.torso_boy("none")
        out += [E((x, y), 0.09, 0.06, "#3E4E20") for x, y in [(-0.1, 0.05), (0.08, -0.06), (0.12, 0.1), (-0.05, -0.1)]]
        out += [RR((0, -0.1), 0.38, 0.05, "#3B2A1A", corner=0.01), RR((0.05, -0.1), 0.06, 0.05, "#C9A227", corner=0.01)]
        return out
    # BullyGuy: a hoodie with a skull.
    out = A.torso_boy("none")
    out += [C((0.05, -0.02), 0.12, "#E8E8E8"), C((0.03, -0.01), 0.03, INK), C((0.08, -0.01), 0.03, INK)]
    return out


def villain_leg(who):
    p = VILLAINS[who]
    if who == "Prisoner":
        out = A.leg(p["pants"], p["shoe"])
        out += [RR((0, y), 0.13, 0.035, INK, corner=0.0) for y in (-0.05, -0.13, -0.21)]
        return out
    return A.leg(p["pants"], p["shoe"])


def villain_person(who):
    p = VILLAINS[who]
    faces = {k: sprite("%sFace%s" % (who, k), villain_face(k, who)) for k in FACE_IDS}
    torso = sprite(who + "Torso", villain_torso(who))
    legs = sprite(who + "Leg", villain_leg(who))
    hat = sprite(who + "Hat", villain_hat(who))
    arm = "Sprites/PullThePin/Arm" + p["skin"]
    tint = p["shirt"] if who not in ("Prisoner", "MadScientist") else None
    n = A.person(who, faces["Normal"], torso, tint, legs, arm)
    head = n["children"][0]["children"][4]
    head["children"].append(node("Hat", (0, 0.24), [sr(hat, 17, layer=A.CHAR_LAYER)]))
    if tint is None:
        n["children"][0]["children"][3]["components"][0]["fields"].pop("color", None)
    # Props in the front hand.
    hand = n["children"][0]["children"][5]["children"][0]
    if who == "MadScientist":
        hand["components"] = [sr(sprite("Flask", flask("#8E44AD")), 18, layer=A.CHAR_LAYER)]
    elif who == "FootballPlayer":
        hand["components"] = [sr(sprite("FootballHeld", football()), 18, layer=A.CHAR_LAYER)]
    n["components"] = [animator("Brawler" if who in ("Solider", "Prisoner") else "Thrower")]
    visuals[who] = n
    return faces


# ---------------------------------------------------------------------------------------------------------------
# Projectiles and small props.

def flask(color):
    body = [C((0, -0.05), 0.26, color), RR((0, 0.1), 0.09, 0.12, "#D6EAF8", corner=0.02), RR((0, 0.17), 0.11, 0.04, "#8D6E63", corner=0.01)]
    out = inked(body, 0.025)
    out += [E((-0.05, -0.02), 0.06, 0.1, "#FFFFFF80", rot=20), C((0.0, -0.06), 0.11, "#F4F4F4"),
            C((-0.022, -0.05), 0.03, INK), C((0.022, -0.05), 0.03, INK), RR((0, -0.1), 0.05, 0.02, INK, corner=0.005),
            C((0.06, 0.0), 0.04, mix(color, "#FFFFFF", 0.5)), C((-0.07, -0.12), 0.03, mix(color, "#FFFFFF", 0.5))]
    return out


def football():
    ball = [E((0, 0), 0.34, 0.22, "#8B4513")]
    out = inked(ball, 0.025)
    out += [RR((0, 0.0), 0.14, 0.025, "#FFFFFF", corner=0.01)] + [RR((x, 0.0), 0.018, 0.06, "#FFFFFF", corner=0.005) for x in (-0.045, 0, 0.045)]
    out += [E((-0.1, 0.04), 0.08, 0.04, "#FFFFFF50", rot=20), CAP((-0.14, 0), 0.02, 0.14, "#FFFFFF")]
    return out


def booger():
    blob = [C((0, 0), 0.26, "#8BC34A"), C((0.1, -0.06), 0.12, "#8BC34A"), C((-0.1, 0.06), 0.11, "#8BC34A"),
            E((0.02, -0.14), 0.07, 0.12, "#8BC34A")]
    out = inked(blob, 0.022)
    out += [E((-0.04, 0.05), 0.08, 0.05, "#DCEDC8", rot=30), C((0.06, -0.02), 0.05, "#689F38"), C((-0.05, -0.06), 0.035, "#689F38")]
    return out


def sandwich():
    bread = [shape("TRIANGLE", (0, 0.0), (0.38, 0.3), "#F5CBA7")]
    out = inked(bread, 0.025)
    out += [RR((0, -0.1), 0.36, 0.05, "#58D68D", corner=0.02), RR((0, -0.135), 0.34, 0.035, "#E74C3C", corner=0.015),
            RR((0, -0.165), 0.36, 0.03, "#F7DC6F", corner=0.01), RR((0, -0.2), 0.38, 0.05, "#E59866", corner=0.02),
            shape("TRIANGLE", (0, 0.02), (0.26, 0.18), "#FDEBD0"), C((0.0, 0.0), 0.03, "#E59866")]
    return out


def heart_item():
    return A.heart((0, 0), 0.3, "#E8304A")


def build_projectiles():
    defs = {
        "Booger": (booger(), 0.12, "PullThePinGame.Booger", 5.0),
        "Football": (football(), 0.14, "PullThePinGame.Football", 6.0),
        "PoisonBottle": (flask("#8E44AD"), 0.15, "PullThePinGame.PoisonBottle", 5.0),
        "SandWich": (sandwich(), 0.15, "PullThePinGame.SandWich", 5.0),
    }
    for name, (shapes, radius, kind, speed) in defs.items():
        spr = sprite(name, shapes)
        visuals["Projectiles/" + name] = node(name, children=[node("Spin", comps=[sr(spr, 19), animator("Spin")])])
        fields = {"display": ref("b", "Display"), "speed": speed}
        comps = [comp("Engine.Rigidbody2D", bodyType="KINEMATIC")]
        if kind == "PullThePinGame.Football":
            # Flying it only triggers; after the hit it bounces as a solid ball.
            comps = [comp("Engine.Rigidbody2D", bodyType="KINEMATIC", mass=3, gravityScale=1),
                     comp("Engine.CircleCollider2D", radius=radius, isTrigger=True)]
            fields.update(body=ref("b"), hitCollider=ref("b"), groundCollider=ref("b", "Solid"))
        else:
            comps.append(comp("Engine.CircleCollider2D", radius=radius, isTrigger=True))
        if kind in ("PullThePinGame.Booger", "PullThePinGame.Football"):
            fields["rotationAnimatior"] = ref("b", "Display/Visual/Spin")
        if kind == "PullThePinGame.PoisonBottle":
            fields["explodeRadius"] = 0.9
        comps.append(comp(kind, **fields))
        children = [node("Display", children=[visual("Projectiles/" + name)])]
        if kind == "PullThePinGame.Football":
            children.append({"name": "Solid", "layer": "Item", "components": [
                {"type": "Engine.CircleCollider2D", "enabled": False, "fields": {"radius": radius, "bounciness": 0.4}}]})
        gameplay["Projectiles/" + name] = {"name": name, "id": "b", "layer": "Item", "components": comps,
                                           "children": children}
    visuals["Heart"] = node("Heart", comps=[sr(sprite("Heart", heart_item()), 19)])


# ---------------------------------------------------------------------------------------------------------------
# Weapons: the two guns, the laser duck and the bomb.

def gun(body_c, dark, tip_c):
    parts = [RR((-0.05, 0.0), 0.62, 0.26, body_c, corner=0.08), RR((0.34, 0.02), 0.22, 0.14, dark, corner=0.03),
             RR((-0.18, -0.2), 0.14, 0.26, dark, corner=0.04, rot=-12), C((-0.3, 0.12), 0.16, body_c)]
    out = inked(parts, 0.028)
    out += [RR((-0.05, 0.07), 0.5, 0.05, mix(body_c, "#FFFFFF", 0.4), corner=0.02), RR((0.45, 0.02), 0.04, 0.16, tip_c, corner=0.01),
            C((-0.3, 0.12), 0.08, mix(body_c, "#000000", 0.3)), RR((0.05, -0.07), 0.3, 0.03, dark, corner=0.01)]
    return out


def icon_bubble(kind):
    out = inked([C((0, 0), 0.36, "#FFFFFF")], 0.025)
    if kind == "fire":
        out += [shape("HEART", (0, -0.01), (0.2, 0.22), "#FF7A1A", rot=180), C((0, -0.04), 0.1, "#FF7A1A"),
                C((0, -0.05), 0.06, "#FFD23F")]
    else:
        for a in (0, 60, 120):
            out.append(CAP((0, 0), 0.03, 0.24, "#2E86C1", rot=a))
        out.append(C((0, 0), 0.06, "#AED6F1"))
    return out


def flame_cone(color_a, color_b):
    return [shape("TRIANGLE", (0.5, 0), (0.4, 1.1), color_a, rot=-90), shape("TRIANGLE", (0.4, 0), (0.24, 0.7), color_b, rot=-90)]


def particles(**kw):
    return A.particles(**kw)


def build_weapons():
    for kind, body_c, dark, tip, blast, icon in [
            ("FireGun", "#E74C3C", "#922B21", "#F39C12", "fire", "fire"),
            ("FreezeGun", "#5DADE2", "#1B4F72", "#D6EAF8", "frost", "ice")]:
        spr = sprite(kind, gun(body_c, dark, tip))
        ico = sprite(kind + "Icon", icon_bubble(icon))
        visuals["Weapons/" + kind] = node(kind, comps=[sr(spr, 9)])
        if blast == "fire":
            cone = sprite("FlameCone", flame_cone("#FF7A1AD0", "#FFD23FE0"))
            jet = particles(
                duration=0.8, looping=True, playOnAwake=True, rateOverTime=60, startLifetime=[0.25, 0.45],
                startSpeed=[3.5, 5.0], startSize=[0.2, 0.4], sizeEnd=1.6, shape="CONE", angle=14, radius=0.05,
                colorStart="#FFD23F", colorEnd="#E2361200", maxParticles=60)
            blast_node = node("Fire", (0.6, 0.02), comps=[sr(cone, 22, layer="Effects")],
                              children=[node("Jet", comps=[jet], rotation=-90)], active=False)
        else:
            cone = sprite("FrostCone", flame_cone("#AED6F1C0", "#FFFFFFD0"))
            jet = particles(
                duration=0.8, looping=True, playOnAwake=True, rateOverTime=50, startLifetime=[0.3, 0.5],
                startSpeed=[3.0, 4.5], startSize=[0.12, 0.22], sizeEnd=0.6, shape="CONE", angle=14, radius=0.05,
                colorStart="#FFFFFF", colorEnd="#5DADE200", sprite="Sprites/PullThePin/Spark", maxParticles=60)
            blast_node = node("Freeze", (0.6, 0.02), comps=[sr(cone, 22, layer="Effects")],
                              children=[node("Jet", comps=[jet], rotation=-90)], active=False)
        children = [node("Display", children=[visual("Weapons/" + kind)]),
                    node("Muzzle", (0.55, 0.02)),
                    node("Icon", (0, 0.55), comps=[sr(ico, 23)]),
                    blast_node]
        fields = {"tfCheckingPoint": ref("g", "Muzzle"), "tfIcon": ref("g", "Icon")}
        if kind == "FireGun":
            fields["objFire"] = ref("g", "Fire")
        else:
            # A shell of ice round the victim's body; the game puts the frost 0.85 above a character's centre.
            ice = sprite("IceShell", [RR((0, 0), 1.0, 1.45, "#5DADE2B0", corner=0.16), RR((0, 0), 0.9, 1.35, "#D6F0FF80", corner=0.12),
                                      RR((-0.24, 0.3), 0.09, 0.55, "#FFFFFFC0", corner=0.04, rot=12),
                                      RR((0.26, -0.32), 0.07, 0.3, "#FFFFFFA0", corner=0.03, rot=12),
                                      shape("STAR", (0.28, 0.52), (0.16, 0.16), "#FFFFFF", innerRatio=0.3, sides=4)])
            children.append(node("FreezeFX", children=[node("Shell", (0, -0.85), comps=[sr(ice, 24, layer="Effects")])],
                                 active=False))
            fields["objFreeze"] = ref("g", "Freeze")
            fields["objFreezeFX"] = ref("g", "FreezeFX")
        gameplay["Weapons/" + kind] = {"name": kind, "id": "g", "components": [comp("PullThePinGame." + kind, **fields)],
                                       "children": children}

    # The laser duck: a yellow duck with a red visor; the beam leaves from its eye.
    duck = [E((-0.05, -0.12), 0.62, 0.42, "#FFD23F"), C((0.16, 0.16), 0.36, "#FFD23F"), CAP((0.38, 0.12), 0.18, 0.08, "#FF8C1A", rot=-8),
            shape("TRIANGLE", (-0.36, -0.02), (0.16, 0.18), "#FFD23F", rot=40)]
    d = inked(duck)
    d += [E((-0.08, -0.1), 0.32, 0.18, "#F2B705", rot=-12), RR((0.2, 0.2), 0.26, 0.09, "#C0392B", corner=0.04),
          RR((0.23, 0.2), 0.16, 0.05, "#FF6B6B", corner=0.02), C((0.31, 0.2), 0.04, "#FFFFFF"),
          RR((-0.05, -0.37), 0.3, 0.06, "#7F8C8D", corner=0.02), RR((-0.05, -0.42), 0.4, 0.05, "#566573", corner=0.02)]
    visuals["Weapons/LaserDuck"] = node("LaserDuck", children=[node("Bob", comps=[sr(sprite("LaserDuck", d), 9), animator("Bob")])])
    gameplay["Weapons/LaserDuck"] = {
        "name": "LaserDuck", "id": "d", "layer": "Obstacle",
        "components": [comp("Engine.Rigidbody2D", bodyType="KINEMATIC"), comp("Engine.BoxCollider2D", size=[0.7, 0.7], offset=[0, -0.05]),
                       comp("PullThePinGame.LaserDuck", rayLine=ref("d", "Ray"), display=ref("d", "Display"),
                            eyePoint=ref("d", "Display/Eye"), deadFXPoint=ref("d", "Display"), sparkFX=ref("d", "Spark"))],
        "children": [node("Display", children=[visual("Weapons/LaserDuck"), node("Eye", (0.42, 0.2))]),
                     node("Ray", comps=[comp("Engine.LineRenderer", positions=[[0, 0, 0], [0, 0, 0]], useWorldSpace=True,
                                             startWidth=0.09, endWidth=0.07, startColor="#FF2D2D", endColor="#FF5A5A",
                                             numCapVertices=3, sortingLayer="Effects", sortingOrder=3)],
                          children=[]),
                     node("Spark", comps=[particles(duration=0.5, looping=True, playOnAwake=False, rateOverTime=30,
                                                    startLifetime=[0.15, 0.3], startSpeed=[1.5, 3.0], startSize=[0.12, 0.22],
                                                    sizeEnd=0.2, shape="CIRCLE", radius=0.03, angle=360, colorStart="#FFF3A0",
                                                    colorEnd="#FF2D2D00", sprite="Sprites/PullThePin/Spark", maxParticles=30)])]}

    # The bomb: a black ball with a lit fuse; its explosion stays when the bomb is gone.
    bomb = [C((0, -0.02), 0.5, "#2C3E50"), RR((0.12, 0.2), 0.14, 0.1, "#566573", corner=0.02, rot=-30)]
    b = inked(bomb) + [E((-0.1, 0.07), 0.12, 0.08, "#5D6D7E", rot=30), C((-0.06, 0.1), 0.04, "#85929E"),
                      CAP((0.2, 0.3), 0.03, 0.14, "#C9965A", rot=-35)]
    spark = sprite("FuseSpark", [shape("STAR", (0, 0), (0.2, 0.2), "#FFD23F", innerRatio=0.35), C((0, 0), 0.06, "#FFFFFF")])
    flash = sprite("Blast", [C((0, 0), 1.4, "#FFD23F90"), C((0, 0), 0.9, "#FFF3A0C0"),
                             shape("STAR", (0, 0), (1.6, 1.6), "#FF7A1AA0", innerRatio=0.55, sides=9)])
    visuals["Weapons/Bomb"] = node("Bomb", comps=[sr(sprite("Bomb", b), 9)],
                                   children=[node("Fuse", (0.24, 0.37), comps=[sr(spark, 10), animator("Fuse")])])
    gameplay["Weapons/Bomb"] = {
        "name": "Bomb", "id": "bomb", "layer": "Obstacle",
        "components": [comp("Engine.Rigidbody2D", mass=1.5), comp("Engine.CircleCollider2D", radius=0.25, offset=[0, -0.02]),
                       comp("PullThePinGame.Bomb", objExp=ref("bomb", "Explosion"))],
        "children": [node("Display", children=[visual("Weapons/Bomb")]),
                     {"name": "Explosion", "active": False, "children": [
                         {"template": "PullThePin/Visuals/FX/Explosion", "name": "Burst",
                          "overrides": {":Engine.ParticleSystem": {"playOnAwake": True},
                                        "Fire:Engine.ParticleSystem": {"playOnAwake": True},
                                        "Sparks:Engine.ParticleSystem": {"playOnAwake": True},
                                        "Smoke:Engine.ParticleSystem": {"playOnAwake": True}}},
                         node("Flash", comps=[sr(flash, 25, layer="Effects"), animator("Flash")])]}]}


# ---------------------------------------------------------------------------------------------------------------
# Hazards: anvil, rolling rock, toilet, spring wall, portal pairs and the villain spawner.

def build_hazards():
    anvil = [RR((0, 0.18), 1.0, 0.26, "#5D6D7E", corner=0.04), shape("TRIANGLE", (0.62, 0.22), (0.34, 0.22), "#5D6D7E", rot=-90),
             RR((0, -0.05), 0.36, 0.3, "#4D5D6E", corner=0.02), RR((0, -0.27), 0.8, 0.16, "#5D6D7E", corner=0.04)]
    a = inked(anvil) + [RR((-0.05, 0.26), 0.9, 0.05, "#AEB6BF", corner=0.02), RR((0, -0.22), 0.7, 0.03, "#85929E", corner=0.01)]
    visuals["Hazards/Anvil"] = node("Anvil", comps=[sr(sprite("Anvil", a), 9)])
    gameplay["Hazards/Anvil"] = {
        "name": "Anvil", "id": "a", "layer": "Obstacle",
        "components": [comp("Engine.Rigidbody2D", mass=6, freezeRotation=True),
                       comp("Engine.BoxCollider2D", size=[1.0, 0.66], offset=[0, -0.02]),
                       comp("PullThePinGame.ObstacleItem", Type="ANVIL", body=ref("a"))],
        "children": [node("Display", children=[visual("Hazards/Anvil")])]}

    rock = [C((0, 0), 0.9, "#8E8E9A")]
    rk = inked(rock) + [C((-0.15, 0.15), 0.3, "#A5A5B0"), E((0.18, -0.18), 0.28, 0.18, "#74747F", rot=20),
                        CAP((0.05, 0.05), 0.03, 0.3, "#5F5F6A", rot=35), CAP((-0.2, -0.15), 0.03, 0.2, "#5F5F6A", rot=-30),
                        C((0.22, 0.2), 0.08, "#74747F"), E((-0.2, 0.24), 0.12, 0.06, "#C8C8D0", rot=30)]
    visuals["Hazards/RollingRock"] = node("RollingRock", comps=[sr(sprite("RollingRock", rk), 9)])
    gameplay["Hazards/RollingRock"] = {
        "name": "RollingRock", "id": "r", "layer": "Obstacle",
        "components": [comp("Engine.Rigidbody2D", mass=5), comp("Engine.CircleCollider2D", radius=0.45, friction=0.8),
                       comp("PullThePinGame.RollingRock", body=ref("r"))],
        "children": [node("Display", children=[visual("Hazards/RollingRock")])]}

    bowl = [RR((-0.22, 0.2), 0.3, 0.64, "#FFFFFF", corner=0.06), E((0.12, -0.05), 0.7, 0.32, "#FFFFFF"),
            RR((0.1, -0.3), 0.36, 0.3, "#FFFFFF", corner=0.06)]
    t = inked(bowl) + [E((0.14, 0.0), 0.56, 0.12, "#D6EAF8"), E((0.14, 0.0), 0.44, 0.07, "#5DADE2"), RR((-0.22, 0.46), 0.34, 0.08, "#E5E8E8", corner=0.03),
                       RR((-0.3, 0.38), 0.1, 0.03, "#AEB6BF", corner=0.01), RR((0.1, -0.42), 0.4, 0.05, "#D0D3D4", corner=0.02)]
    visuals["Hazards/Toilet"] = node("Toilet", children=[node("Bowl", comps=[sr(sprite("Toilet", t), 9)])])
    gameplay["Hazards/Toilet"] = {
        "name": "Toilet", "id": "t", "layer": "Obstacle",
        "components": [comp("Engine.BoxCollider2D", size=[0.5, 0.7], offset=[0.12, 0.0], isTrigger=True),
                       comp("PullThePinGame.Toilet", Type="TOILET", animator=ref("t", "Display/Visual"), flushPoint=ref("t", "Flush"))],
        "children": [node("Display", children=[{"template": "PullThePin/ItemVisuals/Hazards/Toilet", "name": "Visual",
                                                 "components": [animator("Toilet")]}]),
                     node("Flush", (0.12, 0.25))]}

    plate = [RR((0, 0), 0.22, 1.6, "#E67E22", corner=0.06)]
    w = inked(plate) + [RR((-0.04, 0), 0.05, 1.4, "#F5B041", corner=0.02)]
    for y in (-0.5, 0.0, 0.5):
        w += [grow(CAP((0.2, y), 0.3, 0.06, "#BDC3C7", rot=0), 0.02)]
        w += [CAP((0.2 + dx, y), 0.05, 0.22, "#BDC3C7", rot=25) for dx in (0.08, 0.16, 0.24)]
        w += [CAP((0.2, y), 0.3, 0.03, "#95A5A6")]
    visuals["Hazards/SpringWall"] = node("SpringWall", comps=[sr(sprite("SpringWall", w), 9)])
    gameplay["Hazards/SpringWall"] = {
        "name": "SpringWall", "id": "w", "layer": "Ground",
        "components": [comp("Engine.Rigidbody2D", bodyType="KINEMATIC"), comp("Engine.BoxCollider2D", size=[0.26, 1.6], bounciness=0.3),
                       comp("PullThePinGame.BoucingWall", boucingForce=3)],
        "children": [node("Display", children=[visual("Hazards/SpringWall")])]}

    for colour, (c1, c2) in {"Purple": ("#8E44AD", "#D2B4DE"), "Teal": ("#17A589", "#A3E4D7")}.items():
        frame = [E((0, 0), 0.7, 1.3, c1)]
        ring = inked(frame) + [E((0, 0), 0.54, 1.12, "#1B1030"), E((0, 0), 0.4, 0.9, mix(c1, "#1B1030", 0.5))]
        swirl = [CAP((0.1 * math.cos(math.radians(a)), 0.2 * math.sin(math.radians(a))), 0.04, 0.34, c2 + "C0", rot=a + 30)
                 for a in range(0, 360, 60)]
        swirl += [C((0, 0), 0.12, c2)]
        rs, ss = sprite("Portal" + colour, ring), sprite("PortalSwirl" + colour, swirl)
        visuals["Hazards/Portal" + colour] = node("Portal" + colour, comps=[sr(rs, 7)],
                                                   children=[node("Swirl", comps=[sr(ss, 8), animator("Swirl")])])

        def portal(name):
            return {"name": name, "id": name, "components": [
                comp("Engine.BoxCollider2D", size=[0.5, 1.1], isTrigger=True),
                comp("PullThePinGame.PortalItem", activeFX=ref(name, "FX"))],
                "children": [node("Display", children=[visual("Hazards/Portal" + colour)]),
                             node("FX", comps=[particles(duration=0.6, startLifetime=[0.3, 0.6], startSpeed=[1.0, 2.5], startSize=[0.1, 0.2],
                                                         sizeEnd=0.1, bursts=[{"time": 0, "count": 16}], shape="CIRCLE", radius=0.3,
                                                         angle=360, colorStart=c2, colorEnd=c1 + "00",
                                                         sprite="Sprites/PullThePin/Spark", maxParticles=30)])]}
        a, b = portal("A"), portal("B")
        a["position"], b["position"] = [-1.5, 0, 0], [1.5, 0, 0]
        gameplay["Hazards/PortalPair" + colour] = {
            "name": "PortalPair" + colour, "id": "pp",
            "components": [comp("PullThePinGame.PortalLinker", portalA=ref("pp", "A"), portalB=ref("pp", "B"))],
            "children": [a, b]}

    gameplay["Hazards/BadBoySpawner"] = {
        "name": "BadBoySpawner", "components": [comp("PullThePinGame.BadBoySpawner", speed=0.5, badBoyPref=[
            "PullThePin/Villains/" + v for v in VILLAINS])]}


# ---------------------------------------------------------------------------------------------------------------
# Villain templates: the hero's template with the villain's kind, visual and faces.

def build_villains():
    with open(os.path.join(RES, "Characters/Hero.json")) as f:
        hero = json.load(f)
    for who in VILLAINS:
        faces = villain_person(who)
        t = copy.deepcopy(hero)
        t["name"] = who
        ch = t["components"][2]
        ch["type"] = "PullThePinGame." + who
        ch["fields"].pop("boogerDummy", None)
        ch["fields"]["speed"] = 0.5
        if who not in ("TopHatGuy", "MadScientist"):
            ch["fields"]["dummyParents"] = ref("c", "Display/Hold")
        if who == "TopHatGuy":
            ch["fields"]["heartTemplate"] = "PullThePin/ItemVisuals/Heart"
        display = next(c for c in t["children"] if c["name"] == "Display")
        v = display["children"][0]
        v["template"] = "PullThePin/ItemVisuals/" + who
        model = v["components"][1]["fields"]
        model["faceMaterials"] = [faces[k] for k in FACE_IDS]
        model["bodyMaterials"] = [VILLAINS[who]["shirt"], "#4a3b35"]
        model["type"] = "NONE"  # a villain keeps its own look, whatever look the player chose for the hero
        if who in ("Prisoner", "MadScientist"):
            model["bodyRenderers"] = []
        display["children"].append(node("Hold", (0.5, 0.3)))
        gameplay["Villains/" + who] = t


# ---------------------------------------------------------------------------------------------------------------
# Animation.

def face_track(face):
    return {"path": "", "property": "field", "component": "PullThePinGame.CharacterModel", "field": "animationFace",
            "keys": [{"t": 0, "v": FACE_IDS[face], "ease": "step"}]}


def villain_controller(blow):
    base = A.character_controller()
    q = "inOutQuad"
    clips = {c["name"]: c for c in base["clips"]}
    if blow == "punch":
        attack = A.clip("Attack", 0.8, True, {"armF": [(0, 0, "inQuad"), (0.2, -60, "outQuad"), (0.3, 100, q), (0.8, 0)],
                                             "lean": [(0, 0, q), (0.2, 10, "outQuad"), (0.3, -18, q), (0.8, 0)],
                                             "legF": [(0, 0, q), (0.3, 28, q), (0.8, 0)],
                                             "body": [(0, [0, 0], q), (0.3, [0.08, 0], q), (0.8, [0, 0])]},
                        [(0.3, "OnPunchHitEvent")])
    else:
        attack = A.clip("Attack", 1.0, True, {"armF": [(0, 0, "inQuad"), (0.3, -150, "outQuad"), (0.45, 70, q), (1.0, 0)],
                                             "lean": [(0, 0, q), (0.3, 12, "outQuad"), (0.45, -14, q), (1.0, 0)],
                                             "legF": [(0, 0, q), (0.45, 22, q), (1.0, 0)]},
                        [(0.45, "OnThrowEvent")])
    clips["Attack"] = attack
    faces = {"Idle": "Normal", "Walk": "Normal", "Run": "Happy", "Attack": "Angry", "Grab": "Happy", "Give": "Happy",
             "BeingSlap": "Sad", "Die": "Sad", "Pain": "Sad", "Detect": "Angry", "Win": "Happy", "Happy": "Happy",
             "Fall": "Sad", "Panic": "Sad"}
    for name, face in faces.items():
        if name in clips:
            clips[name]["tracks"].append(face_track(face))
    base["clips"] = list(clips.values())
    base["transitions"] = [t for t in base["transitions"] if t.get("from") != "Attack"]
    return base


def build_anim():
    controllers["Brawler"] = villain_controller("punch")
    controllers["Thrower"] = villain_controller("throw")
    controllers["Spin"] = {"clips": [{"name": "Spin", "length": 0.5, "loop": True, "tracks": [
        {"property": "rotation", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": -360}]}]}],
        "states": [{"name": "Spin", "clip": "Spin"}], "default": "Spin", "transitions": []}
    controllers["Swirl"] = {"clips": [{"name": "Swirl", "length": 1.2, "loop": True, "tracks": [
        {"property": "rotation", "keys": [{"t": 0, "v": 0}, {"t": 1.2, "v": 360}]}]}],
        "states": [{"name": "Swirl", "clip": "Swirl"}], "default": "Swirl", "transitions": []}
    controllers["Bob"] = {"clips": [{"name": "Bob", "length": 1.4, "loop": True, "tracks": [
        {"property": "position", "keys": [{"t": 0, "v": [0, 0], "ease": "inOutQuad"}, {"t": 0.7, "v": [0, 0.03], "ease": "inOutQuad"},
                                          {"t": 1.4, "v": [0, 0]}]}]}],
        "states": [{"name": "Bob", "clip": "Bob"}], "default": "Bob", "transitions": []}
    controllers["Fuse"] = {"clips": [{"name": "Fizz", "length": 0.24, "loop": True, "tracks": [
        {"property": "scale", "keys": [{"t": 0, "v": [1, 1, 1], "ease": "inOutQuad"}, {"t": 0.12, "v": [1.5, 1.5, 1], "ease": "inOutQuad"},
                                       {"t": 0.24, "v": [1, 1, 1]}]},
        {"property": "rotation", "keys": [{"t": 0, "v": 0}, {"t": 0.24, "v": 90}]}]}],
        "states": [{"name": "Fizz", "clip": "Fizz"}], "default": "Fizz", "transitions": []}
    controllers["Flash"] = {"clips": [{"name": "Flash", "length": 0.5, "loop": False, "tracks": [
        {"property": "scale", "keys": [{"t": 0, "v": [0.3, 0.3, 1], "ease": "outQuad"}, {"t": 0.2, "v": [1.2, 1.2, 1]}, {"t": 0.5, "v": [1.4, 1.4, 1]}]},
        {"property": "alpha", "component": "Engine.SpriteRenderer", "keys": [{"t": 0, "v": 1}, {"t": 0.2, "v": 0.9}, {"t": 0.5, "v": 0}]}]}],
        "states": [{"name": "Flash", "clip": "Flash"}], "default": "Flash", "transitions": []}
    controllers["Toilet"] = {
        "parameters": {"triggers": ["hide"]},
        "clips": [{"name": "Idle", "length": 0.1, "tracks": [{"path": "Bowl", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}]}]},
                  {"name": "Hide", "length": 0.6, "tracks": [
                      {"path": "Bowl", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1], "ease": "outBack"}, {"t": 0.15, "v": [1.12, 0.88, 1], "ease": "inQuad"},
                                                                    {"t": 0.6, "v": [0, 0, 1]}]},
                      {"path": "Bowl", "property": "rotation", "keys": [{"t": 0, "v": 0, "ease": "inQuad"}, {"t": 0.6, "v": 180}]}]}],
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Hide", "clip": "Hide"}], "default": "Idle",
        "transitions": [{"from": "Idle", "to": "Hide", "trigger": "hide"}]}


# ---------------------------------------------------------------------------------------------------------------
# The item sheet: every villain in its attack pose and every item, on a 9 x 16 view.

def build_sheet():
    objs = [node("Camera", (0, 0), [{"type": "Engine.Camera", "fields": {"orthographicSize": 8, "backgroundColor": "#DCE3EA"}}],
                 tag="MainCamera", **{"position": [0, 0, -10]})]
    labels = []

    def label(text, x, y, size=16):
        labels.append({"name": "L", "components": [
            {"type": "Engine.RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
             "anchoredPosition": [round(x * 120, 1), round(y * 120, 1)], "sizeDelta": [220, 40]}},
            {"type": "Engine.UI.Label", "fields": {"text": text, "fontSize": size, "color": "#2B2230",
             "alignment": "MiddleCenter", "raycastTarget": False}}]})

    def place(tpl, x, y, name=None, **kw):
        n = {"template": "PullThePin/ItemVisuals/" + tpl, "name": name or tpl.split("/")[-1], "position": [x, y, 0]}
        n.update(kw)
        objs.append(n)

    for i, who in enumerate(VILLAINS):
        x = -3.75 + i * 1.5
        place(who, x, 6.6)
        label(who, x, 5.75)
        for j, k in enumerate(FACE_IDS):
            objs.append(node("F", (x, 5.2 - j * 0.62), [sr("Sprites/PullThePinItems/%sFace%s" % (who, k), 5)],
                             children=[node("H", comps=[sr("Sprites/PullThePinItems/%sHat" % who, 6)])]))
    items = [("Projectiles/Booger", "Booger"), ("Projectiles/Football", "Football"), ("Projectiles/PoisonBottle", "Poison"),
             ("Projectiles/SandWich", "Sandwich"), ("Heart", "Heart")]
    for i, (t, n) in enumerate(items):
        x = -3.6 + i * 1.8
        place(t, x, 1.6, scale=[1.6, 1.6, 1])
        label(n, x, 1.0)
    row = [("Weapons/FireGun", "Fire gun"), ("Weapons/FreezeGun", "Freeze gun"), ("Weapons/LaserDuck", "Laser duck"),
           ("Weapons/Bomb", "Bomb")]
    for i, (t, n) in enumerate(row):
        x = -3.4 + i * 2.2
        place(t, x, -0.2)
        label(n, x, -0.9)
    row = [("Hazards/Anvil", "Anvil"), ("Hazards/RollingRock", "Rock"), ("Hazards/Toilet", "Toilet"),
           ("Hazards/SpringWall", "Spring wall")]
    for i, (t, n) in enumerate(row):
        x = -3.4 + i * 2.2
        place(t, x, -2.3)
        label(n, x, -3.3)
    for i, c in enumerate(["Purple", "Teal"]):
        for j in range(2):
            x = -3.2 + i * 2.6 + j * 1.1
            place("Hazards/Portal" + c, x, -4.6)
        label(c + " portals", -2.65 + i * 2.6, -5.5)
    objs.append({"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": labels})
    return {"objects": objs}


def main():
    build_projectiles()
    build_weapons()
    build_hazards()
    build_villains()
    build_anim()
    for d in [SPRITES, VISUALS, ANIM] + [os.path.join(RES, g) for g in GAMEPLAY]:
        shutil.rmtree(d, ignore_errors=True)
    for name, shapes in sprites.items():
        write(os.path.join(SPRITES, name + ".json"), {"type": "Sprite", "fields": {"shapes": shapes}})
    for path, n in visuals.items():
        write(os.path.join(VISUALS, path + ".json"), n)
    for path, c in controllers.items():
        write(os.path.join(ANIM, path + ".json"), c)
    for path, n in gameplay.items():
        write(os.path.join(RES, path + ".json"), n)
    write(os.path.join(ROOT, "assets/Scenes/ItemSheet.json"), build_sheet())
    print("%d sprites, %d visuals, %d controllers, %d templates" % (len(sprites), len(visuals), len(controllers), len(gameplay)))


if __name__ == "__main__":
    main()
