#!/usr/bin/env python3
"""Builds the screens' procedural art and view templates as data, in the levels' style (ink outlines, candy
buttons with a darker bottom edge, one drop shadow). Run from the repository root; it rewrites its own files in
assets/Data/Sprites/UI and assets/Resources/UI (splash, game view, result, gift, the ad overlay, animations, and,
through ui_screens_art.py, the shop, settings, languages, prompts, head-up and debug views) and
assets/Scenes/Boot.json."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pullthepin_art import INK, C, CAP, RR, E, crescent, shape, inked, write  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets/Data/Sprites/UI")
UI = os.path.join(ROOT, "assets/Resources/UI")

GREEN, GREEN_D = "#43B649", "#2E8B35"
ORANGE, ORANGE_D = "#FF9F1C", "#D97B00"
BLUE, BLUE_D = "#3D8BFD", "#2563C9"
RED, RED_D = "#EF4F4F", "#B83232"
GOLD, GOLD_D = "#FFC93C", "#E0A200"
PANEL, PANEL_D = "#FFF7E8", "#F1E2C6"
# The HUD's pills are opaque: a busy level behind never shows through the number or the coins.
PILL = "#3A3142"
FALLBACK_FONTS = ["noto/NotoSansArabic-Regular.ttf", "wqy/wqy-microhei.ttc"]
TITLE, HEAD, BODY = 96, 64, 44
OUTLINE_PX = 6

sprites = {}


def sprite(name, shapes):
    sprites[name] = shapes
    return "Sprites/UI/" + name


# ---------------------------------------------------------------- icons (world units, 100 canvas px each)

def build_icons():
    coin = inked([C((0, 0), 1.0, GOLD)], 0.06) + [C((0, 0), 0.74, GOLD_D), C((0, 0), 0.62, GOLD),
                                                  RR((0, 0), 0.14, 0.42, "#FFF1A8", corner=0.07)]
    s = {"coin": sprite("Coin", coin)}
    # Restart: a circular arrow.
    ring = [shape("RING", (0, 0), (0.9, 0.9), "#FFFFFF", innerRatio=0.6)]
    arrow = [shape("TRIANGLE", (0.36, 0.2), (0.36, 0.36), "#FFFFFF", rot=-20)]
    notch = [RR((0.22, 0.3), 0.26, 0.24, BLUE, corner=0.0, rot=-20)]
    s["restart"] = sprite("Restart", inked(ring, 0.06) + notch + inked(arrow, 0.06))
    # Skip: two chevrons and a bar.
    tri = [shape("TRIANGLE", (-0.2, 0), (0.5, 0.6), "#FFFFFF", rot=-90),
           shape("TRIANGLE", (0.18, 0), (0.5, 0.6), "#FFFFFF", rot=-90), RR((0.48, 0), 0.12, 0.6, "#FFFFFF", corner=0.04)]
    s["skip"] = sprite("Skip", inked(tri, 0.06))
    # Shop: a bag with a handle.
    bag = [shape("RING", (0, 0.25), (0.46, 0.46), "#FFFFFF", innerRatio=0.6), RR((0, -0.12), 0.8, 0.62, "#FFFFFF", corner=0.12)]
    s["shop"] = sprite("Shop", inked(bag, 0.06) + [C((-0.18, 0.02), 0.09, INK), C((0.18, 0.02), 0.09, INK)])
    # Video badge: a camera.
    cam = [RR((-0.1, 0), 0.62, 0.5, "#FFFFFF", corner=0.1), shape("TRIANGLE", (0.34, 0), (0.36, 0.36), "#FFFFFF", rot=-90)]
    s["video"] = sprite("Video", inked(cam, 0.05) + [shape("TRIANGLE", (-0.1, 0), (0.22, 0.22), RED, rot=-90)])
    # Spinner shown while a video loads.
    s["spinner"] = sprite("Spinner", [shape("RING", (0, 0), (0.8, 0.8), INK, innerRatio=0.55),
                                      shape("RING", (0, 0), (0.7, 0.7), "#FFFFFF", innerRatio=0.68),
                                      C((0.29, 0.16), 0.16, BLUE)])
    # Win: a gold star with a smile; lose: a red cross in a circle.
    star = [shape("STAR", (0, 0), (1.0, 1.0), GOLD, sides=5, innerRatio=0.5)]
    face = [C((-0.12, 0.06), 0.08, INK), C((0.12, 0.06), 0.08, INK)] + crescent((0, -0.07), 0.2, INK, GOLD, 0.05)
    s["win"] = sprite("Win", inked(star, 0.06) + face)
    cross = [CAP((0, 0), 0.16, 0.62, "#FFFFFF", rot=45), CAP((0, 0), 0.16, 0.62, "#FFFFFF", rot=-45)]
    s["lose"] = sprite("Lose", inked([C((0, 0), 1.0, RED)], 0.06) + inked(cross, 0.05))
    # Gift box with a bow.
    box = [RR((0, -0.16), 0.86, 0.62, "#E84A7F", corner=0.06), RR((0, 0.2), 1.0, 0.24, "#FF6FA3", corner=0.06)]
    ribbon = [RR((0, -0.06), 0.16, 0.98, GOLD, corner=0.0)]
    bow = [E((-0.17, 0.42), 0.34, 0.22, GOLD, rot=20), E((0.17, 0.42), 0.34, 0.22, GOLD, rot=-20), C((0, 0.38), 0.16, GOLD_D)]
    s["gift"] = sprite("Gift", inked(box, 0.05) + ribbon + inked(bow, 0.04))
    # Settings gear.
    gear = [shape("STAR", (0, 0), (1.0, 1.0), "#FFFFFF", sides=8, innerRatio=0.78), C((0, 0), 0.3, BLUE)]
    s["gear"] = sprite("Gear", inked(gear[:1], 0.05) + gear[1:] + [C((0, 0), 0.16, INK)])
    # Ribbon behind the result title.
    rib = [RR((0, 0), 1.0, 0.3, "#F25F5C", corner=0.05), shape("TRIANGLE", (-0.55, -0.05), (0.2, 0.3), "#C94240", rot=90),
           shape("TRIANGLE", (0.55, -0.05), (0.2, 0.3), "#C94240", rot=-90)]
    s["ribbon"] = sprite("Ribbon", inked(rib, 0.02))
    # Splash logo: four pieces, one per puzzle kind, around the name's plate.
    logo = inked([RR((0, 0), 3.4, 1.3, "#FFFFFF", corner=0.3)], 0.06)
    logo += inked([C((-1.55, 0.75), 0.62, "#FF6FA3"), RR((1.55, 0.75), 0.62, 0.62, "#43B649", corner=0.1),
                   shape("DIAMOND", (-1.55, -0.75), (0.7, 0.7), "#3D8BFD"), shape("STAR", (1.55, -0.75), (0.74, 0.74), GOLD, sides=5)], 0.05)
    s["logo"] = sprite("Logo", logo)
    return s


# ---------------------------------------------------------------- template helpers (canvas units)

def rt(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amax or amin
    return {"type": "Engine.RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def img(color="#FFFFFF", kind="ROUNDED_RECT", corner=0, spr=None, ray=False, aspect=False):
    f = {"color": color, "raycastTarget": ray}
    if spr:
        f["sprite"] = spr
        f["preserveAspect"] = aspect or True
    else:
        f["shape"] = kind
        f["cornerRadius"] = corner
    return {"type": "Engine.UI.Image", "fields": f}


MIN_SCALE = 0.6  # no text is drawn smaller than this share of its design size


def label(text="", size=BODY, color="#FFFFFF", outline=True, align="MiddleCenter", key=None, wrap=True):
    # Texts shrink to fit their box, down to 60 % of their size: a longer translation or a second line of a
    # hint must never spill out of its panel. One-line boxes (buttons, tabs, titles, pills) do not wrap:
    # their text shrinks instead, so Japanese and Korean, which may break between any two characters, stay
    # on one line there.
    f = {"text": text, "fontSize": size, "color": color, "alignment": align, "fallbackFonts": FALLBACK_FONTS,
         "raycastTarget": False, "wordWrap": wrap, "autoSize": True, "minFontSize": math.ceil(size * MIN_SCALE)}
    if outline:
        f["outlineWidth"] = 0.09
        f["outlineColor"] = INK
    comps = [{"type": "Engine.UI.Label", "fields": f}]
    if key:
        comps.append({"type": "AutoLoadLocalizationUI", "fields": {"String_ID": key}})
    return comps


def node(name, comps=None, children=None, active=True, nid=None):
    n = {"name": name, "components": comps or []}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    if nid:
        n["id"] = nid
    return n


def fill(pad=0):
    return rt((0, 0), (1, 1), (0, 0), (-2 * pad, -2 * pad))


def panel(name, pos, size, amin=(0.5, 0.5), color=PANEL, edge=PANEL_D, children=None, nid=None, radius=48):
    """A raised card: drop shadow, ink outline, body with a darker bottom band."""
    w, h = size
    kids = [node("Shadow", [rt((0, 0), (1, 1), (0, -14), (0, 0)), img("#00000040", corner=radius)]),
            node("Ink", [fill(), img(INK, corner=radius)]),
            node("Edge", [fill(OUTLINE_PX), img(edge, corner=radius - OUTLINE_PX)]),
            node("Body", [rt((0, 0), (1, 1), (0, 5), (-2 * OUTLINE_PX, -2 * OUTLINE_PX - 10)), img(color, corner=radius - OUTLINE_PX)])]
    return node(name, [rt(amin, amin, pos, size)], kids + (children or []), nid=nid)


def button(name, pos, size, color, edge, target, method, amin=(0.5, 0.5), text=None, key=None, icon=None,
           icon_size=None, nid=None, active=True, text_size=HEAD, extra=None, right=0, group=False):
    """A candy button. Its text lies between the icon (on the left) and `right` units kept free on the right
    for the marks that `extra` puts there (a spinner, a price, a badge)."""
    w, h = size
    radius = min(h / 3, 60)
    kids = [node("Shadow", [rt((0, 0), (1, 1), (0, -12), (0, 0)), img("#00000040", corner=radius)]),
            node("Ink", [fill(), img(INK, corner=radius, ray=True)]),
            node("Edge", [fill(OUTLINE_PX), img(edge, corner=radius - OUTLINE_PX)]),
            node("Face", [rt((0, 0), (1, 1), (0, 4), (-2 * OUTLINE_PX, -2 * OUTLINE_PX - 8)), img(color, corner=radius - OUTLINE_PX)]),
            node("Shine", [rt((0, 1), (1, 1), (0, -OUTLINE_PX - 10), (-4 * OUTLINE_PX - 20, h * 0.22), (0.5, 1)),
                           img("#FFFFFF40", corner=h * 0.1)])]
    if icon:
        isz = icon_size or (h * 0.62, h * 0.62)
        ipos = (-w / 2 + isz[0] / 2 + 30, 4) if (text or key) else (0, 4)
        kids.append(node("Icon", [rt((0.5, 0.5), None, ipos, isz), img(spr=icon)]))
    if text or key:
        left = (30 + isz[0] + 10) if icon else 20
        end = (right + 10) if right else (left if icon else 20)
        kids.append(node("Text", [rt((0, 0), (1, 1), ((left - end) / 2, 4), (-(left + end), 0))]
                         + label(text or "", text_size, key=key, wrap=False)))
    kids += extra or []
    comps = [rt(amin, amin, pos, size),
             {"type": "Engine.UI.Button", "fields": {"targetGraphic": {"ref": name + "_ink"},
                                                     "onClick": [{"target": {"ref": target}, "method": method}]}}]
    kids[1]["id"] = name + "_ink"
    if group:  # a button that fades as a whole
        comps.append({"type": "Engine.UI.CanvasGroup"})
    return node(name, comps, kids, active=active, nid=nid)


def view_root(name, view_type, fields, children, anim=True, fullscreen=True):
    comps = [fill(), {"type": view_type, "fields": dict(fields, isFullscreen=fullscreen)}]
    if anim:
        # Screens move on the wall clock, so they still come and go while the level stands still.
        comps.append({"type": "Engine.Animator", "fields": {"controller": "UI/Anim/View", "unscaledTime": True}})
    return node(name, comps, children, nid="view")


def dim():
    return node("Dim", [fill(), img("#00000080", kind="RECT", ray=True)])


def coin_counter(name, pos, amin=(1, 1), nid=None):
    kids = [node("Plate", [fill(), img(PILL, corner=40)]),
            node("Coin", [rt((0, 0.5), None, (46, 0), (80, 80)), img(spr="Sprites/UI/Coin")]),
            node("Amount", [rt((0, 0), (1, 1), (50, 0), (-120, 0))] + label("0", BODY + 8, align="MiddleCenter", wrap=False),
                 nid=(nid or name) + "_label")]
    lst = {"type": "BasicEventListener", "fields": {"Event": "MoneyChangeEvent",
                                                    "Response": [{"target": {"ref": nid or name}, "method": "OnUpdateMoney"}]}}
    return node(name, [rt(amin, amin, pos, (300, 96)),
                       {"type": "MoneyUpdate", "fields": {"txtMoney": {"ref": (nid or name) + "_label"}}}, lst,
                       {"type": "TopMoneyController"}], kids,
                nid=nid or name)


# ---------------------------------------------------------------- animation controllers

def view_controller():
    return {"parameters": {"triggers": ["Show", "Hide"]},
            "clips": [{"name": "Show", "length": 0.25, "loop": False,
                       "tracks": [{"path": "Card", "property": "scale",
                                   "keys": [{"t": 0, "v": 0.9, "ease": "outBack"}, {"t": 0.25, "v": 1.0}]},
                                  {"path": "", "property": "field", "component": "Engine.UI.CanvasGroup", "field": "alpha",
                                   "keys": [{"t": 0, "v": 0.0}, {"t": 0.15, "v": 1.0}]}],
                       "events": [{"t": 0.25, "function": "OnEndPlayingAnimShow"}]},
                      {"name": "Hide", "length": 0.15, "loop": False,
                       "tracks": [{"path": "Card", "property": "scale", "keys": [{"t": 0, "v": 1.0}, {"t": 0.15, "v": 0.9}]},
                                  {"path": "", "property": "field", "component": "Engine.UI.CanvasGroup", "field": "alpha",
                                   "keys": [{"t": 0, "v": 1.0}, {"t": 0.15, "v": 0.0}]}],
                       "events": [{"t": 0.15, "function": "OnEndPlayingAnimHide"}]}],
            "states": [{"name": "Idle"}, {"name": "Show", "clip": "Show"}, {"name": "Hide", "clip": "Hide"}],
            "default": "Idle",
            "transitions": [{"from": "*", "to": "Show", "trigger": "Show"}, {"from": "*", "to": "Hide", "trigger": "Hide"}]}


def icon_controller():
    def clip(name, on, off):
        return {"name": name, "length": 1.1, "loop": False,
                "tracks": [{"path": on, "property": "active", "keys": [{"t": 0, "v": True}]},
                           {"path": off, "property": "active", "keys": [{"t": 0, "v": False}]},
                           {"path": on, "property": "scale",
                            "keys": [{"t": 0, "v": 0.2, "ease": "outBack"}, {"t": 0.35, "v": 1.15}, {"t": 0.5, "v": 1.0},
                                     {"t": 0.9, "v": 1.0}, {"t": 1.1, "v": 0.0}]}],
                "events": [{"t": 1.1, "function": "FinishPlayAnimation"}]}
    return {"parameters": {"triggers": ["Win", "Lose"]},
            "clips": [clip("Win", "WinIcon", "LoseIcon"), clip("Lose", "LoseIcon", "WinIcon")],
            "states": [{"name": "Idle"}, {"name": "Win", "clip": "Win"}, {"name": "Lose", "clip": "Lose"}],
            "default": "Idle",
            "transitions": [{"from": "*", "to": "Win", "trigger": "Win"}, {"from": "*", "to": "Lose", "trigger": "Lose"}]}


def gift_box_controller():
    return {"parameters": {"triggers": ["open"]},
            "clips": [{"name": "Idle", "length": 1.2, "loop": True,
                       "tracks": [{"path": "", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, -4]}, {"t": 0.6, "v": [0, 0, 4]}, {"t": 1.2, "v": [0, 0, -4]}]}]},
                      {"name": "Open", "length": 0.6, "loop": False,
                       "tracks": [{"path": "", "property": "scale", "keys": [{"t": 0, "v": 1.0, "ease": "outBack"}, {"t": 0.3, "v": 1.3}, {"t": 0.6, "v": 0.0}]}]}],
            "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Open", "clip": "Open"}],
            "default": "Idle",
            "transitions": [{"from": "*", "to": "Open", "trigger": "open"}]}


# ---------------------------------------------------------------- views

def splash():
    return node("Splash", [fill(), {"type": "SplashScreen", "fields": {
        "isFullscreen": True, "logo": {"ref": "logo"}, "background": {"ref": "bg"}, "fadingTime": 1.0}}], [
        node("Background", [fill(), img("#7EC8E3", kind="RECT", ray=True)], nid="bg"),
        node("Logo", [rt((0.5, 0.55), None, (0, 0), (900, 560)), img(spr="Sprites/UI/Logo")], [
            node("Name", [rt((0, 0), (1, 1), (0, 0), (-200, -200))] + label("Puzzle Quartet", TITLE, INK, outline=False))],
             nid="logo")], nid="view")


def game_view():
    hud = [
        # Top band: level number, hint line below it, coins at the top right. The title keeps the coin
        # counter's room free on both sides, so on narrow screens it narrows instead of running under it.
        node("TitlePlate", [rt((0, 1), (1, 1), (0, -90), (-680, 120)), img(PILL, corner=60)], [
            node("Title", [rt((0, 0), (1, 1), (0, 0), (-24, 0))] + label("Level 1", HEAD + 8, wrap=False), nid="title")]),
        coin_counter("Coins", (-180, -90), nid="coins"),
        # The settings gear at the top left, opposite the coins.
        button("Settings", (100, -90), (130, 130), BLUE, BLUE_D, "view", "OnSettingPressed", amin=(0, 1),
               icon="Sprites/UI/Gear", icon_size=(92, 92), nid="hudSettings"),
        node("Dialog", [rt((0.5, 1), None, (0, -262), (940, 174))], [
            node("Ink", [fill(), img(INK, corner=44)]),
            node("Body", [fill(OUTLINE_PX), img("#FFFFFF", corner=38)]),
            node("Text", [rt((0, 0), (1, 1), (0, 0), (-60, -40))] + label("", BODY, INK, outline=False), nid="dialog")]),
        # Bottom band: restart (left), shop beside it, skip (right) once a video is ready.
        button("Restart", (130, 150), (180, 180), BLUE, BLUE_D, "view", "RefreshLevel", amin=(0, 0),
               icon="Sprites/UI/Restart", icon_size=(110, 110)),
        button("Shop", (340, 150), (180, 180), ORANGE, ORANGE_D, "view", "OnViewShop", amin=(0, 0),
               icon="Sprites/UI/Shop", icon_size=(110, 110), nid="shopButton", group=True),
        node("Warning", [rt((0, 0), None, (410, 220), (56, 56)), img(RED, kind="CIRCLE")], [
            node("Mark", [fill()] + label("!", BODY, outline=False))], active=False, nid="warning"),
        button("Skip", (-130, 150), (180, 180), GREEN, GREEN_D, "view", "NextLevel", amin=(1, 0),
               icon="Sprites/UI/Skip", icon_size=(110, 110), nid="skipButton",
               extra=[node("Badge", [rt((1, 1), None, (-14, -8), (84, 70)), img(spr="Sprites/UI/Video")])]),
        button("Debug", (-90, -230), (120, 90), "#8C8C8C", "#5E5E5E", "view", "ShowDebugView", amin=(1, 1),
               text="DBG", text_size=BODY - 8, nid="debugButton", active=False),
        node("CoinPickup", [rt((0.5, 0.5), None, (0, 300), (160, 160)), img(spr="Sprites/UI/Coin")], [
            node("Plus", [rt((0.5, 0), None, (0, -50), (240, 80))] + label("+5", HEAD))], active=False, nid="coinPickup"),
    ]
    icon = node("ResultIcon", [rt((0.5, 0.5), None, (0, 120), (520, 520)), {"type": "ResultIcon"},
                               {"type": "Engine.Animator", "fields": {"controller": "UI/Anim/ResultIcon"}}], [
        node("WinIcon", [fill(), img(spr="Sprites/UI/Win")], active=False),
        node("LoseIcon", [fill(), img(spr="Sprites/UI/Lose")], active=False)], nid="icon")
    coins = {"type": "IntEventListener", "fields": {"Event": "InGameCoinEvent",
                                                    "Response": [{"target": {"ref": "view"}, "method": "OnAddCoins", "dynamic": True}]}}
    root = view_root("GameView", "GameView", {
        "levelTitle": {"ref": "title"}, "dialogContent": {"ref": "dialog"}, "resultIcon": {"ref": "icon"},
        "hudGroup": {"ref": "hud"}, "debugButton": {"ref": "debugButton"}, "objShopButton": {"ref": "shopButton"},
        "objWarning": {"ref": "warning"}, "objCoinInGame": {"ref": "coinPickup"}, "objSkipButton": {"ref": "skipButton"}},
        [node("HUD", [fill(), {"type": "Engine.UI.CanvasGroup"}], hud, nid="hud"), icon], anim=False)
    root["components"].append(coins)
    return root


def money_fly():
    return node("MoneyFly", [rt((0.5, 0.5), None, (0, 0), (90, 90)), img(spr="Sprites/UI/Coin"), {"type": "MoneyAnimation"}])


def result_view():
    # Laid out from the card's top: ribbon, star, phrase, end text, reward, gift bar, x3 offer, next.
    card = panel("Card", (0, 10), (900, 1320), children=[
        node("Ribbon", [rt((0.5, 1), None, (0, 10), (860, 260)), img(spr="Sprites/UI/Ribbon")], [
            node("Title", [rt((0, 0), (1, 1), (0, 30), (-160, -60))] + label("", HEAD + 8, key="UI_LEVEL_COMPLETE", wrap=False))]),
        node("Star", [rt((0.5, 1), None, (0, -330), (210, 210)), img(spr="Sprites/UI/Win")]),
        node("Phrase", [rt((0.5, 1), None, (0, -490), (800, 90))] + label("", BODY + 4, INK, outline=False), nid="phrase"),
        node("EndText", [rt((0.5, 1), None, (0, -597), (800, 120))] + label("", BODY, "#6B5B73", outline=False), nid="endText"),
        node("Reward", [rt((0.5, 1), None, (0, -722), (380, 110)), img("#00000020", corner=55)], [
            node("Coin", [rt((0, 0.5), None, (64, 0), (90, 90)), img(spr="Sprites/UI/Coin")]),
            node("Amount", [rt((0, 0), (1, 1), (55, 0), (-130, 0))] + label("100", HEAD, GOLD, wrap=False), nid="winMoney")]),
        node("Gift", [rt((0.5, 0), None, (0, 460), (760, 130))], [
            node("Box", [rt((0, 0.5), None, (40, 10), (120, 120)), img(spr="Sprites/UI/Gift")]),
            node("Track", [rt((0, 0.5), None, (120, -20), (600, 44), (0, 0.5)), img(INK, corner=22)], [
                node("Back", [fill(6), img("#E6D8BE", corner=16)]),
                node("Fill", [rt((0, 0), (0, 1), (6, 0), (0, -12), (0, 0.5)), img(ORANGE, corner=16)], nid="giftFill"),
                node("Marker", [rt((0, 0.5), None, (0, 0), (56, 56)), img(spr="Sprites/UI/Coin")], nid="giftMarker")]),
            # The label takes the row's left part and the percentage its right end, so neither runs under
            # the other however long the label's translation is.
            node("Label", [rt((0, 0.5), None, (360, 40), (440, 60))]
                 + label("", BODY - 6, "#6B5B73", outline=False, align="MiddleLeft", key="UI_GIFT_PROGRESS", wrap=False)),
            node("Percent", [rt((0, 0.5), None, (655, 40), (130, 60))]
                 + label("0%", BODY, INK, outline=False, align="MiddleRight", wrap=False), nid="giftText")],
             nid="gift"),
        button("Triple", (0, 300), (600, 140), ORANGE, ORANGE_D, "view", "OnDoubleMoney", amin=(0.5, 0),
               text="", key="UI_CLAIM_X3", icon="Sprites/UI/Video", icon_size=(96, 80), nid="triple", text_size=HEAD - 8,
               right=110,
               extra=[node("Loading", [rt((1, 0.5), None, (-60, 0), (70, 70)), img(spr="Sprites/UI/Spinner")], nid="loading"),
                      node("VideoOk", [rt((1, 0.5), None, (-60, 0), (10, 10))], nid="videoIcon"),
                      node("X3", [rt((1, 1), None, (-20, 10), (150, 64)), img(GOLD, corner=32)], [
                          node("Amount", [fill(6)] + label("300", BODY, "#FFFFFF", wrap=False), nid="tripleMoney")])]),
        button("Next", (0, 130), (520, 150), GREEN, GREEN_D, "view", "OnNextClicked", amin=(0.5, 0), key="UI_NEXT",
               nid="next"),
        button("Settings", (-70, -70), (110, 110), BLUE, BLUE_D, "view", "OnSettingPressed", amin=(1, 1),
               icon="Sprites/UI/Gear", icon_size=(80, 80), nid="settings"),
    ], nid="card")
    return _with_gift(view_root("ResultView", "ResultView", {
        "endContent": {"ref": "endText"}, "congrateContent": {"ref": "phrase"}, "txtMoney": {"ref": "tripleMoney"},
        "txtWinMoney": {"ref": "winMoney"}, "nextButton": {"ref": "next"}, "btnRewared": {"ref": "triple"},
        "objLoading": {"ref": "loading"}, "objVideo": {"ref": "videoIcon"}, "objRvDoubleOffer": {"ref": "triple"},
        "objSettingButton": {"ref": "settings"}, "crossPromoButton": {"ref": "promo"}, "_giftDisplay": {"ref": "gift"}, "moneyFlyTemplate": "UI/MoneyFly", "tfToPosition": {"ref": "coins"},
        "tfStartPosition": {"ref": "startTriple"}, "tfStartPositionNormal": {"ref": "startNormalSpot"},
        "tfContainMoney": {"ref": "flights"}},
        [dim(), card, coin_counter("Coins", (-180, -90), nid="coins"), cross_promo_slot(),
         node("StartNormal", [rt((0.5, 0.5), None, (-120, -130), (10, 10))], nid="startNormalSpot"),
         node("StartTriple", [rt((0.5, 0.5), None, (0, -500), (10, 10))], nid="startTriple"),
         node("Flights", [fill()], nid="flights")], fullscreen=False))


def cross_promo_slot():
    """One of the maker's other games, in the free bottom-left corner: its animated picture and its name."""
    return node("CrossPromo", [rt((0, 0), None, (150, 170), (220, 260)),
                               {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"ref": "promo"}, "method": "OnButtonPressed"}]}},
                               {"type": "Quorbel.CrossPromoButton", "fields": {
                                   "GameName": {"ref": "promoName"}, "image": {"ref": "promoImage"}}}], [
        node("Ink", [rt((0.5, 1), None, (0, 0), (220, 220), (0.5, 1)), img(INK, corner=40, ray=True)]),
        node("Picture", [rt((0.5, 1), None, (0, -8), (204, 204), (0.5, 1)), {"type": "Engine.UI.RawImage", "fields": {"raycastTarget": False}}],
             nid="promoImage"),
        node("Name", [rt((0.5, 0), None, (0, 18), (260, 50))] + label("", BODY - 12), nid="promoName")],
        active=False, nid="promo")


def _with_gift(root):
    root["components"].append({"type": "Engine.UI.CanvasGroup"})
    gift = _find(root, "gift")
    gift["components"].append({"type": "GiftDisplay", "fields": {
        "tfMoving": {"ref": "giftMarker"}, "tfFill": {"ref": "giftFill"}, "percentText": {"ref": "giftText"},
        "MaxMovingX": 588}})
    return root


def _find(n, nid):
    if n.get("id") == nid:
        return n
    for c in n.get("children", []):
        f = _find(c, nid)
        if f:
            return f
    return None


def gift_view():
    card = panel("Card", (0, 0), (880, 1220), children=[
        node("Title", [rt((0.5, 1), None, (0, -110), (780, 120))] + label("", HEAD + 8, INK, outline=False, key="UI_GIFT_TITLE", wrap=False)),
        node("Box", [rt((0.5, 1), None, (0, -400), (400, 400)), img(spr="Sprites/UI/Gift"),
                     {"type": "Engine.Animator", "fields": {"controller": "UI/Anim/GiftBox"}}], nid="box"),
        node("Message", [rt((0.5, 1), None, (0, -680), (760, 120))] + label("", BODY, "#6B5B73", outline=False, key="UI_GIFT_MESSAGE")),
        node("Money", [rt((0.5, 1), None, (0, -805), (420, 100)), img("#00000020", corner=50)], [
            node("Coin", [rt((0, 0.5), None, (60, 0), (84, 84)), img(spr="Sprites/UI/Coin")]),
            node("Amount", [rt((0, 0), (1, 1), (55, 0), (-130, 0))] + label("1100", HEAD, GOLD, wrap=False), nid="giftMoney")]),
        node("Buttons", [rt((0.5, 0), None, (0, 150), (760, 260))], [
            button("Open", (0, 60), (640, 140), ORANGE, ORANGE_D, "view", "OnDoubleMoney", key="UI_GIFT_CLAIM",
                   icon="Sprites/UI/Video", icon_size=(96, 80), nid="open", text_size=HEAD - 8, right=110, extra=[
                       node("Loading", [rt((1, 0.5), None, (-60, 0), (70, 70)), img(spr="Sprites/UI/Spinner")], nid="gloading"),
                       node("VideoOk", [rt((1, 0.5), None, (-60, 0), (10, 10))], nid="gvideo")]),
            node("NoThanks", [rt((0.5, 0.5), None, (0, -80), (420, 80)),
                              {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"ref": "view"}, "method": "OnNormalMoney"}]}},
                              img("#00000000", ray=True)], [
                node("Text", [fill()] + label("", BODY, "#6B5B73", outline=False, key="UI_NO_THANKS", wrap=False))])], nid="buttons"),
    ])
    root = view_root("GiftView", "GiftView", {
        "lbMoney": {"ref": "giftMoney"}, "btnRewared": {"ref": "open"}, "objLoading": {"ref": "gloading"},
        "objVideo": {"ref": "gvideo"}, "objButtons": {"ref": "buttons"}, "_boxAnimator": {"ref": "box"},
        "moneyFlyTemplate": "UI/MoneyFly", "tfToPosition": {"ref": "coins"}, "tfStartPosition": {"ref": "giftStart"},
        "tfContainMoney": {"ref": "flights"}},
        [dim(), card, coin_counter("Coins", (-180, -90), nid="coins"),
         node("Start", [rt((0.5, 0.5), None, (0, 150), (10, 10))], nid="giftStart"),
         node("Flights", [fill()], nid="flights")], fullscreen=False)
    root["components"].append({"type": "Engine.UI.CanvasGroup"})
    return root


# ---------------------------------------------------------------- the start-up scene

def confetti(color_a, color_b, x, shape_kind):
    return {"name": "Confetti", "position": [x, 7.0, 0], "components": [{"type": "Engine.ParticleSystem", "fields": {
        "duration": 0.6, "looping": False, "playOnAwake": False, "startLifetime": [1.6, 2.4], "startSpeed": [3.0, 7.0],
        "startSize": [0.16, 0.3], "startRotation": [0, 360], "sizeEnd": 0.8, "gravityModifier": 0.35, "maxParticles": 120,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 40}], "angle": 70, "colorStart": color_a, "colorEnd": color_b,
        "particleShape": shape_kind, "sortingOrder": 50}}]}


def ad_overlay():
    """The simulated ad network's full-screen ad: over every view, with its countdown and close button."""
    panel = node("Panel", [fill(), img("#1B1530", kind="RECT", ray=True)], [
        node("Badge", [rt((0.5, 0.5), None, (0, 260), (300, 300)), img(spr="Sprites/UI/Video")]),
        node("Title", [rt((0.5, 0.5), None, (0, 20), (900, 120))] + label("", TITLE), nid="adTitle"),
        node("Countdown", [rt((0.5, 0.5), None, (0, -140), (300, 160))] + label("", TITLE + 40, GOLD), nid="adCount"),
        button("CloseAd", (-110, -110), (140, 140), RED, RED_D, "ad", "OnClosePressed", amin=(1, 1), text="X",
               nid="adClose")], active=False, nid="adPanel")
    # The banner: a strip along the bottom, under the full-screen ad.
    banner = node("Banner", [rt((0, 0), (1, 0), (0, 0), (0, 150), (0.5, 0)), img("#1B1530", kind="RECT", ray=True)], [
        node("Edge", [rt((0, 1), (1, 1), (0, 0), (0, 6), (0.5, 1)), img(GOLD, kind="RECT")]),
        node("Badge", [rt((0, 0.5), None, (90, -3), (110, 92)), img(spr="Sprites/UI/Video")]),
        node("Text", [rt((0, 0), (1, 1), (40, -3), (-280, -30))] + label("", BODY, wrap=False), nid="bannerText")],
        active=False, nid="adBanner")
    return node("AdOverlay", [fill(), {"type": "AdOverlay", "fields": {
        "panel": {"ref": "adPanel"}, "closeButton": {"ref": "adClose"}, "title": {"ref": "adTitle"},
        "countdown": {"ref": "adCount"}, "banner": {"ref": "adBanner"}, "bannerText": {"ref": "bannerText"},
        "bannerHeight": 150}}], [banner, panel], nid="ad")


def boot_scene():
    layers = [{"name": n, "id": "layer" + n, "components": [fill()]} for n in ("Background", "Foreground", "Overlay")]
    conf = confetti("#FF6FA3", "#FFC93C00", 0, "RECT")
    conf["children"] = [confetti("#3D8BFD", "#43B64900", -3, "CIRCLE"), confetti("#FFC93C", "#FF9F1C00", 3, "DIAMOND")]
    conf["id"] = "confetti"
    conf["active"] = False
    return {"objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "tag": "MainCamera",
         "components": [{"type": "Engine.Camera", "fields": {"orthographicSize": 8, "backgroundColor": "#7EC8E3"}}]},
        {"name": "EventListener", "components": [{"type": "EventListener"}]},
        {"name": "SoundSystem", "components": [{"type": "SoundSystem"}]},
        {"name": "Localization", "components": [{"type": "Localization", "fields": {"languageData": "LanguageData"}}]},
        {"name": "Boot", "components": [{"type": "BootExt", "fields": {"gameInfo": "GameInfo"}}]},
        {"name": "MetaController", "components": [{"type": "MetaController"}]},
        {"name": "AdMediation", "components": [{"type": "Quorbel.AdMediation", "fields": {
            "androidBannerAdUnit": ["quartet-banner"], "androidInterstitialAdUnit": ["quartet-interstitial"],
            "androidRVAdUnit": ["quartet-rewarded"], "LoadingEvent": "LoadingEvent"}}]},
        {"name": "CrossPromo", "components": [{"type": "Quorbel.CrossPromo"}]},
        {"name": "PushMessaging", "components": [
            {"type": "Quorbel.SDK.PushMessagingManager", "fields": {"MessageNotifyEvent": "MessageNotifyEvent"}},
            {"type": "BasicEventListener", "fields": {"Event": "InitPushMessagingEvent", "Response": [
                {"target": {"ref": "push"}, "method": "OnInitializePushMessenger"}]}}], "id": "push"},
        {"name": "NewVersionChecker", "components": [{"type": "Quorbel.SDK.NewVersionChecker"}]},
        conf,
        # The screens are laid out for 1080 x 1920 and always fit the picture whole, whatever its shape.
        {"name": "UICanvas", "components": [{"type": "Engine.UI.Canvas", "fields": {"sortingOrder": 10, "expand": True}},
                                            {"type": "UIManager", "fields": {
                                                "LayerTransforms": [{"ref": "layerBackground"}, {"ref": "layerForeground"}, {"ref": "layerOverlay"}],
                                                "pConfetti": {"ref": "confetti", "component": "Engine.ParticleSystem"}}}],
         "children": layers + [ad_overlay()]},
    ]}


def main():
    import ui_screens_art
    icons = build_icons()
    ui_screens_art.build_sprites()
    # Only this script's own files are rewritten: other screens' views and sprites live beside them.
    for name, shapes in sprites.items():
        write(os.path.join(SPRITES, name + ".json"), {"type": "Sprite", "fields": {"shapes": shapes}})
    write(os.path.join(UI, "Anim/View.json"), view_controller())
    write(os.path.join(UI, "Anim/ResultIcon.json"), icon_controller())
    write(os.path.join(UI, "Anim/GiftBox.json"), gift_box_controller())
    write(os.path.join(UI, "MoneyFly.json"), money_fly())
    write(os.path.join(UI, "Views/Splash.json"), splash())
    write(os.path.join(UI, "Views/GameView.json"), game_view())
    write(os.path.join(UI, "Views/ResultView.json"), result_view())
    write(os.path.join(UI, "Views/GiftView.json"), gift_view())
    ui_screens_art.build(lambda rel, n: write(os.path.join(UI, rel), n))
    # Objects that others added to the start-up scene stay, after this script's own.
    boot_path = os.path.join(ROOT, "assets/Scenes/Boot.json")
    boot = boot_scene()
    if os.path.exists(boot_path):
        ours = {o["name"] for o in boot["objects"]}
        with open(boot_path) as f:
            boot["objects"] += [o for o in json.load(f).get("objects", []) if o.get("name") not in ours]
    write(boot_path, boot)
    print("%d sprites, %d icons" % (len(sprites), len(icons)))


if __name__ == "__main__":
    # ui_screens_art imports this module by name: let it share this run's sprite table.
    sys.modules.setdefault("ui_art", sys.modules["__main__"])
    main()
