"""The secondary screens' art and templates: the shop with its tiles and skin previews, settings, the language
grid, the rating and update prompts, the head-up view and the debug view. Built by ui_art.py's main(), with
its helpers and palette, so every screen stays one family."""
import math

import ui_art as ua
from ui_art import (INK, C, CAP, RR, E, shape, inked, sprite, rt, img, label, node, fill, panel, button, view_root,
                    dim, coin_counter, GREEN, GREEN_D, ORANGE, ORANGE_D, BLUE, BLUE_D, RED, RED_D, GOLD, GOLD_D,
                    PANEL, PANEL_D, TITLE, HEAD, BODY)
from pullthepin_art import face, torso_boy, dress_girl, hair_back, HEROES, GIRLS, mix

GREY, GREY_D = "#B8B2BC", "#8C8590"
MUTED = "#6B5B73"
SKIN, SKIN_D = "#FFD7B5", "#E8A982"

# ---------------------------------------------------------------- shapes helpers


def moved(shapes, dx=0.0, dy=0.0, k=1.0):
    out = []
    for s in shapes:
        t = dict(s)
        t["offset"] = [round(s["offset"][0] * k + dx, 4), round(s["offset"][1] * k + dy, 4)]
        t["size"] = [round(s["size"][0] * k, 4), round(s["size"][1] * k, 4)]
        if "cornerRadius" in s:
            t["cornerRadius"] = round(s["cornerRadius"] * k, 4)
        out.append(t)
    return out


def turned(shapes, degrees):
    """The group turned about the sprite's origin (counter-clockwise)."""
    a = math.radians(degrees)
    c, s_ = math.cos(a), math.sin(a)
    out = []
    for sh in shapes:
        t = dict(sh)
        x, y = sh["offset"]
        t["offset"] = [round(x * c - y * s_, 4), round(x * s_ + y * c, 4)]
        t["rotation"] = round(sh.get("rotation", 0) + degrees, 4)
        out.append(t)
    return out


def pointing_hand():
    """A hand pointing up with its index finger, in a white cuff: the shop's hint of where to tap. The
    fingertip is the sprite's top left once turned."""
    hand = inked([CAP((-0.16, 0.3), 0.26, 0.9, SKIN),             # index finger
                  RR((0.06, -0.2), 0.74, 0.64, SKIN, corner=0.26),  # fist
                  CAP((-0.34, -0.12), 0.24, 0.5, SKIN, rot=-40)], 0.06)  # thumb
    folds = [CAP((0.22, y), 0.32, 0.05, SKIN_D) for y in (0.0, -0.17, -0.34)]
    nail = [RR((-0.16, 0.6), 0.14, 0.16, "#FFF1E6", corner=0.06)]
    cuff = inked([RR((0.08, -0.64), 0.8, 0.28, "#FFFFFF", corner=0.1)], 0.06) + [RR((0.08, -0.7), 0.7, 0.06, "#D8E6F5", corner=0.03)]
    return turned(hand + folds + nail + cuff, 28)


def tinted(shapes, color):
    """Multiplies the light greys of a white-drawn piece (the torsos) by `color`; ink stays ink."""
    cr = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    out = []
    for s in shapes:
        t = dict(s)
        c = s["color"]
        if c != INK and len(c) == 7:
            v = [int(c[i:i + 2], 16) for i in (1, 3, 5)]
            t["color"] = "#" + "".join("%02X" % round(v[i] * cr[i] / 255) for i in range(3))
        out.append(t)
    return out


# ---------------------------------------------------------------- sprites

LOOKS = [("Classic", "#1e88e5", "#ec407a"), ("Forest", "#2e7d32", "#f9a825"), ("Night", "#283593", "#6a1b9a"),
         ("Sunset", "#e64a19", "#00897b"), ("Candy", "#ff6fa3", "#7e57c2"), ("Ocean", "#00838f", "#26c6da"),
         ("Royal", "#6d4c41", "#ffb300"), ("Lime", "#7cb342", "#e53935"), ("Snow", "#eceff1", "#90a4ae")]


def look_preview(boy, girl):
    h, g = HEROES["A"], GIRLS["A"]
    he = moved(face("Normal", h["skin"], h["hair"], h["style"], False), -0.3, 0.38)
    hb = moved(tinted(torso_boy(h["emblem"]), boy), -0.3, -0.02)
    legs_b = inked([RR((-0.36, -0.3), 0.11, 0.26, h["pants"], corner=0.04), RR((-0.24, -0.3), 0.11, 0.26, h["pants"], corner=0.04)])
    back = moved(hair_back(g["back"], g["hair"]), 0.3, 0.38)
    ge = moved(face("Normal", g["skin"], g["hair"], g["style"], True), 0.3, 0.38)
    gd = moved(tinted(dress_girl(g["trim"]), girl), 0.3, 0.0)
    legs_g = inked([RR((0.24, -0.42), 0.08, 0.16, g["legs"], corner=0.03), RR((0.36, -0.42), 0.08, 0.16, g["legs"], corner=0.03)])
    return moved(legs_b + hb + he + back + legs_g + gd + ge, 0, 0.02, 1.45)


def build_sprites():
    s = {}
    for name, boy, girl in LOOKS:
        s["look" + name] = sprite("Shop/Look" + name, look_preview(boy, girl))
    # A block preview: a white body (the tile tints it with the block colour) and a white top strip (tinted
    # with the highlight colour), both in ink.
    s["block"] = sprite("Shop/Block", inked([RR((0, -0.08), 1.6, 0.9, "#FFFFFF", corner=0.1)], 0.06)
                        + [RR((0, -0.36), 1.48, 0.18, "#D2D2D2", corner=0.06)])
    # The strip alone, over a clear box of the block's bounds so that it lands on the block's top.
    s["blockTop"] = sprite("Shop/BlockTop", [RR((0, -0.08), 1.72, 1.02, "#FFFFFF00", corner=0.1),
                                             RR((0, 0.27), 1.6, 0.24, "#FFFFFF", corner=0.1)])
    s["lock"] = sprite("Shop/Lock", inked([shape("RING", (0, 0.2), (0.5, 0.56), "#FFFFFF", innerRatio=0.62),
                                           RR((0, -0.12), 0.7, 0.54, GOLD, corner=0.1)], 0.05)
                       + [C((0, -0.08), 0.14, INK), RR((0, -0.2), 0.06, 0.16, INK, corner=0.03)])
    s["hand"] = sprite("Shop/Hand", pointing_hand())
    s["check"] = sprite("Shop/Check", inked([C((0, 0), 1.0, GREEN)], 0.06)
                        + inked([CAP((-0.14, -0.06), 0.14, 0.38, "#FFFFFF", rot=45),
                                 CAP((0.1, 0.04), 0.14, 0.62, "#FFFFFF", rot=-35)], 0.04))
    s["tabOn"] = sprite("Shop/TabOn", inked([RR((0, 0), 3.16, 1.3, ORANGE, corner=0.4)], 0.06)
                        + [RR((0, -0.52), 3.06, 0.14, ORANGE_D, corner=0.06)])
    s["tabOff"] = sprite("Shop/TabOff", inked([RR((0, -0.08), 3.16, 1.14, "#F1E2C6", corner=0.36)], 0.06))
    s["tabBlock"] = sprite("Shop/TabBlock", inked([RR((0, -0.08), 0.8, 0.5, "#78909C", corner=0.08)], 0.05)
                           + [RR((0, 0.13), 0.8, 0.12, "#66BB6A", corner=0.05)])
    s["tabPin"] = sprite("Shop/TabPin", inked([RR((0.12, 0), 0.7, 0.16, "#C9CED6", corner=0.06),
                                              shape("HEART", (-0.28, 0), (0.44, 0.4), "#EF4F4F")], 0.05))
    s["tabChar"] = sprite("Shop/TabChar", moved(look_preview("#1e88e5", "#ec407a"), 0, 0, 0.62))
    # Settings switches: a green pill with the knob on the right (on), a grey one with it on the left (off).
    s["switchOn"] = sprite("Switch/On", inked([RR((0, 0), 2.0, 1.0, GREEN, corner=0.5)], 0.06)
                           + inked([C((0.5, 0.02), 0.78, "#FFFFFF")], 0.04))
    s["switchOff"] = sprite("Switch/Off", inked([RR((0, 0), 2.0, 1.0, GREY, corner=0.5)], 0.06)
                            + inked([C((-0.5, 0.02), 0.78, "#F4F0F6")], 0.04))
    s["music"] = sprite("Settings/Music", inked([C((-0.2, -0.28), 0.36, "#FFFFFF"), C((0.3, -0.18), 0.36, "#FFFFFF"),
                                                 RR((-0.06, 0.12), 0.08, 0.8, "#FFFFFF", corner=0.02),
                                                 RR((0.44, 0.2), 0.08, 0.8, "#FFFFFF", corner=0.02),
                                                 RR((0.19, 0.56), 0.58, 0.14, "#FFFFFF", corner=0.02, rot=10)], 0.05))
    s["speaker"] = sprite("Settings/Speaker", inked([RR((-0.3, 0), 0.26, 0.4, "#FFFFFF", corner=0.04),
                                                     shape("TRIANGLE", (-0.08, 0), (0.8, 0.44), "#FFFFFF", rot=90)], 0.05)
                          + inked([shape("RING", (0.2, 0), (0.5, 0.62), "#FFFFFF", innerRatio=0.7),
                                   RR((0.0, 0), 0.3, 0.7, BLUE, corner=0.0)], 0.0))
    s["chat"] = sprite("Settings/Chat", inked([E((0, 0.06), 0.9, 0.7, "#FFFFFF"),
                                               shape("TRIANGLE", (-0.22, -0.26), (0.26, 0.26), "#FFFFFF", rot=150)], 0.05)
                       + [C((x, 0.06), 0.11, BLUE) for x in (-0.22, 0, 0.22)])
    s["frameOn"] = sprite("Languages/FrameOn", inked([RR((0, 0), 2.9, 1.3, GREEN, corner=0.34)], 0.06))
    s["frameOff"] = sprite("Languages/FrameOff", inked([RR((0, 0), 2.9, 1.3, "#F1E2C6", corner=0.34)], 0.06))
    stars = []
    for i, x in enumerate((-0.9, -0.45, 0, 0.45, 0.9)):
        stars += inked([shape("STAR", (x, 0.08 if i in (1, 3) else (0.18 if i == 2 else 0)), (0.5, 0.5), GOLD,
                              sides=5, innerRatio=0.5)], 0.04)
    s["stars"] = sprite("Prompts/Stars", stars)
    s["update"] = sprite("Prompts/Update", inked([C((0, 0), 1.0, GREEN)], 0.06)
                         + inked([shape("TRIANGLE", (0, 0.12), (0.5, 0.34), "#FFFFFF"),
                                  RR((0, -0.16), 0.2, 0.36, "#FFFFFF", corner=0.04)], 0.04)
                         + [RR((0, -0.4), 0.5, 0.07, "#FFFFFF", corner=0.03)])
    return s


# ---------------------------------------------------------------- the shop

TILE = 280
TAB_W = 316


def tile(kind, preview_size, highlight=False):
    kids = [node("Shadow", [rt((0, 0), (1, 1), (0, -10), (0, 0)), img("#00000040", corner=40)]),
            node("Ink", [fill(), img(INK, corner=40, ray=True)], nid="tile_ink"),
            node("Back", [fill(ua.OUTLINE_PX), img("#FFFFFF", corner=34)], nid="bg"),
            node("Picture", [rt((0.5, 0.5), None, (0, 14), preview_size), img(spr="Sprites/UI/Coin")], nid="pic")]
    if highlight:
        kids.append(node("Top", [rt((0.5, 0.5), None, (0, 14), preview_size), img(spr="Sprites/UI/Shop/BlockTop")],
                         nid="top"))
    kids += [
        node("Check", [rt((1, 1), None, (-36, -36), (76, 76)), img(spr="Sprites/UI/Shop/Check")], nid="check"),
        node("Price", [rt((0.5, 0), None, (0, 34), (236, 64)), img("#2B2230D0", corner=32)], [
            node("Lock", [rt((0, 0.5), None, (30, 4), (54, 54)), img(spr="Sprites/UI/Shop/Lock")]),
            node("Amount", [rt((0, 0), (1, 1), (2, 0), (-164, 0))] + label("2000", BODY - 10, GOLD, wrap=False)),
            node("Coin", [rt((1, 0.5), None, (-30, 0), (44, 44)), img(spr="Sprites/UI/Coin")])], nid="price")]
    fields = {"img": {"ref": "pic"}, "imgBG": {"ref": "bg"}, "objPrice": {"ref": "price"}, "objCheck": {"ref": "check"},
              "activeColor": "#BDF0A0", "inActiveColor": "#FFFFFF", "type": kind}
    if highlight:
        fields["imgHighlight"] = {"ref": "top"}
    comp = "ItemPin" if kind == "PIN" else "ItemBlock"
    return node("Tile", [rt((0.5, 1), None, (0, 0), (TILE, TILE)), {"type": comp, "fields": fields},
                         {"type": "Engine.UI.Button", "fields": {"targetGraphic": {"ref": "tile_ink"}, "onClick": [
                             {"target": {"ref": "tile"}, "method": "ClickedMe"}]}}], kids, nid="tile")


def tab(name, kind, icon, key, x):
    tid = "tab" + name
    lst = {"type": "IntEventListener", "fields": {"Event": "ShopTabsEvent", "Response": [
        {"target": {"ref": tid}, "method": "OnClickListener", "dynamic": True}]}}
    return node(name, [rt((0.5, 1), None, (x, -260), (TAB_W, 130)),
                       {"type": "TabButton", "fields": {"type": kind, "activeColor": "Sprites/UI/Shop/TabOn",
                                                        "inActiveColor": "Sprites/UI/Shop/TabOff",
                                                        "imgBg": {"ref": tid + "_bg"}, "TabsEvent": "ShopTabsEvent"}},
                       {"type": "Engine.UI.Button", "fields": {"targetGraphic": {"ref": tid + "_bg"}, "onClick": [
                           {"target": {"ref": tid}, "method": "OnClick"}]}}, lst], [
        node("Bg", [rt((0.5, 0.5), None, (0, 0), (TAB_W, 130)), img(spr="Sprites/UI/Shop/TabOff", ray=True)], nid=tid + "_bg"),
        node("Icon", [rt((0, 0.5), None, (52, 2), (72, 72)), img(spr=icon)]),
        # The name fills the tab from the icon's right edge to the tab's own.
        node("Text", [rt((0, 0), (1, 1), (49, 2), (-122, 0))] + label("", BODY - 6, key=key, wrap=False))], nid=tid)


def out_of_money_controller():
    """The coin counter's refusal: its plate flashes red and its number bumps."""
    return {"parameters": {"triggers": ["active"]},
            "clips": [{"name": "Flash", "length": 0.5, "loop": False,
                       "tracks": [{"path": "Plate", "property": "color", "component": "Engine.UI.Image",
                                   "keys": [{"t": 0, "v": "#00000055"}, {"t": 0.12, "v": "#EF4F4FDD"},
                                            {"t": 0.5, "v": "#00000055"}]},
                                  {"path": "Amount", "property": "scale",
                                   "keys": [{"t": 0, "v": 1.0}, {"t": 0.12, "v": 1.2}, {"t": 0.5, "v": 1.0}]}]}],
            "states": [{"name": "Idle"}, {"name": "Flash", "clip": "Flash"}],
            "default": "Idle",
            "transitions": [{"from": "*", "to": "Flash", "trigger": "active"}]}


def hint_hand_controller():
    """The shop's hint hand: it pops in, then taps toward the button it points at until told to hide."""
    pos = {"path": "Hand", "property": "field", "component": "Engine.RectTransform", "field": "anchoredPosition"}
    alpha = {"path": "Hand", "property": "alpha", "component": "Engine.UI.Image"}
    return {"parameters": {"triggers": ["show", "hide"]},
            "clips": [{"name": "Hidden", "length": 0.01, "loop": False,
                       "tracks": [{"path": "Hand", "property": "active", "keys": [{"t": 0, "v": False}]}]},
                      {"name": "Show", "length": 0.25, "loop": False,
                       "tracks": [{"path": "Hand", "property": "active", "keys": [{"t": 0, "v": True}]},
                                  dict(alpha, keys=[{"t": 0, "v": 0.0}, {"t": 0.15, "v": 1.0}]),
                                  dict(pos, keys=[{"t": 0, "v": [0, 0]}]),
                                  {"path": "Hand", "property": "scale",
                                   "keys": [{"t": 0, "v": 1.4, "ease": "outBack"}, {"t": 0.25, "v": 1.0}]}]},
                      {"name": "Tap", "length": 0.9, "loop": True,
                       "tracks": [dict(pos, keys=[{"t": 0, "v": [0, 0], "ease": "outQuad"}, {"t": 0.3, "v": [-18, 22], "ease": "inQuad"},
                                                  {"t": 0.6, "v": [0, 0]}, {"t": 0.9, "v": [0, 0]}]),
                                  {"path": "Hand", "property": "scale",
                                   "keys": [{"t": 0, "v": 1.0}, {"t": 0.3, "v": 0.92}, {"t": 0.6, "v": 1.0}, {"t": 0.9, "v": 1.0}]}]},
                      {"name": "Hide", "length": 0.15, "loop": False,
                       "tracks": [dict(alpha, keys=[{"t": 0, "v": 1.0}, {"t": 0.15, "v": 0.0}]),
                                  {"path": "Hand", "property": "active", "keys": [{"t": 0, "v": True}, {"t": 0.15, "v": False}]}]}],
            "states": [{"name": "Hidden", "clip": "Hidden"}, {"name": "Show", "clip": "Show"}, {"name": "Tap", "clip": "Tap"},
                       {"name": "Hide", "clip": "Hide"}],
            "default": "Hidden",
            "transitions": [{"from": "Hidden", "to": "Show", "trigger": "show"},
                            {"from": "Hide", "to": "Show", "trigger": "show"},
                            {"from": "Show", "to": "Tap", "exitTime": 1},
                            {"from": "Show", "to": "Hide", "trigger": "hide"},
                            {"from": "Tap", "to": "Hide", "trigger": "hide"},
                            {"from": "Hide", "to": "Hidden", "exitTime": 1}]}


def hint_hand(pos):
    """The hand over the card's rewarded button, fingertip on the button's right half."""
    return node("HintHand", [rt((0.5, 0), None, pos, (210, 210)),
                             {"type": "Engine.Animator", "fields": {"controller": "UI/Anim/ShopHand"}}], [
        node("Hand", [fill(), img(spr="Sprites/UI/Shop/Hand")], active=False)], nid="hintHand")


def refusing_counter(name, pos, nid):
    """The coin counter of a screen that sells: it also answers OutofMoney with a red flash."""
    c = coin_counter(name, pos, nid=nid)
    for comp in c["components"]:
        if comp["type"] == "MoneyUpdate":
            comp["fields"]["_outOfMoney"] = {"ref": nid, "component": "Engine.Animator"}
    c["components"] += [{"type": "Engine.Animator", "fields": {"controller": "UI/Anim/OutOfMoney"}},
                        {"type": "BasicEventListener", "fields": {"Event": "OutofMoney", "Response": [
                            {"target": {"ref": nid}, "method": "OnNotEnougMoney"}]}}]
    return c


def shop_view():
    card = panel("Card", (0, -40), (1010, 1640), children=[
        node("Title", [rt((0.5, 1), None, (0, -110), (700, 120))] + label("", TITLE - 10, INK, outline=False, key="UI_SHOP_TITLE", wrap=False)),
        tab("TabBlocks", "BLOCK", "Sprites/UI/Shop/TabBlock", "UI_SHOP_BLOCKS", -(TAB_W + 8)),
        tab("TabPins", "PIN", "Sprites/UI/Shop/TabPin", "UI_SHOP_PINS", 0),
        tab("TabCharacters", "CHARACTER", "Sprites/UI/Shop/TabChar", "UI_SHOP_CHARACTERS", TAB_W + 8),
        node("Grid", [rt((0.5, 1), None, (0, -370), (960, 960), (0.5, 1))], nid="grid"),
        button("Reward", (0, 110), (820, 150), ORANGE, ORANGE_D, "view", "OnDoubleMoney", amin=(0.5, 0),
               key="UI_SHOP_FREE_COINS", icon="Sprites/UI/Video", icon_size=(96, 80), nid="reward", right=150, extra=[
                   node("Loading", [rt((1, 0.5), None, (-62, 0), (72, 72)), img(spr="Sprites/UI/Spinner")], nid="loading"),
                   node("Amount", [rt((1, 0.5), None, (-80, 0), (130, 70))] + label("+600", BODY, GOLD, wrap=False), nid="videoMark")]),
        button("Close", (-40, -40), (120, 120), RED, RED_D, "view", "OnClose", amin=(1, 1), text="X", nid="close"),
        hint_hand((250, 56)),
    ])
    tabs_listener = {"type": "IntEventListener", "fields": {"Event": "ShopTabsEvent", "Response": [
        {"target": {"ref": "view"}, "method": "OnTabsUpdate", "dynamic": True}]}}
    root = view_root("ShopView", "ShopView", {
        "tfContent": {"ref": "grid"}, "pinTileTemplate": "UI/Shop/PinTile", "blockTileTemplate": "UI/Shop/BlockTile",
        "characterTileTemplate": "UI/Shop/CharacterTile", "objLoading": {"ref": "loading"},
        "objVideo": {"ref": "videoMark"}, "btnRewared": {"ref": "reward"}, "objClose": {"ref": "close"},
        "TabsChangeEvent": "ShopTabsEvent", "moneyFlyTemplate": "UI/MoneyFly", "tfToPosition": {"ref": "coins"},
        "tfStartPosition": {"ref": "rewardStart"}, "tfContainMoney": {"ref": "flights"},
        "cellSize": [TILE, TILE], "spacing": [36, 36], "_handAnimator": {"ref": "hintHand", "component": "Engine.Animator"}},
        [dim(), card, refusing_counter("Coins", (-180, -90), nid="coins"),
         node("RewardStart", [rt((0.5, 0.5), None, (0, -700), (10, 10))], nid="rewardStart"),
         node("Flights", [fill()], nid="flights")], fullscreen=False)
    root["components"].append(tabs_listener)
    # Short of coins, the hand shows where more come from.
    root["components"].append({"type": "BasicEventListener", "fields": {"Event": "OutofMoney", "Response": [
        {"target": {"ref": "view"}, "method": "OnShowHandAnimation"}]}})
    root["components"].append({"type": "Engine.UI.CanvasGroup"})
    return root


# ---------------------------------------------------------------- settings, languages, prompts


def setting_row(name, icon, key, y, method, nid):
    return node(name, [rt((0.5, 1), None, (0, y), (760, 150))], [
        node("Plate", [fill(), img("#00000012", corner=40)]),
        node("IconBack", [rt((0, 0.5), None, (80, 0), (110, 110)), img(BLUE, kind="CIRCLE")], [
            node("Icon", [rt((0.5, 0.5), None, (0, 0), (80, 80)), img(spr=icon)])]),
        node("Text", [rt((0, 0.5), None, (330, 0), (360, 100))] + label("", HEAD - 4, INK, outline=False, align="MiddleLeft", key=key, wrap=False)),
        node(name + "Switch", [rt((1, 0.5), None, (-130, 0), (200, 100)), img(spr="Sprites/UI/Switch/On", ray=True),
                        {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"ref": "view"}, "method": method}]}}],
             nid=nid)])


def setting_view():
    card = panel("Card", (0, 0), (900, 1400), children=[
        node("Title", [rt((0.5, 1), None, (0, -110), (700, 120))] + label("", TITLE - 10, INK, outline=False, key="UI_SETTINGS", wrap=False)),
        setting_row("Music", "Sprites/UI/Settings/Music", "UI_MUSIC", -290, "OnMusicButtonPressed", "musicSwitch"),
        setting_row("Sound", "Sprites/UI/Settings/Speaker", "UI_SOUND", -470, "OnSFXButtonPressed", "sfxSwitch"),
        button("Language", (0, -720), (760, 170), BLUE, BLUE_D, "view", "OnLanguageButtonPressed", amin=(0.5, 1),
               extra=[node("Text", [rt((0, 0.5), None, (220, 4), (380, 100))] + label("", HEAD - 4, key="UI_LANGUAGE", wrap=False)),
                      badge("Badge", (-180, 4), (300, 100), amin=(1, 0.5), nid="languageBadge")]),
        button("Chat", (0, -900), (760, 140), GREEN, GREEN_D, "view", "OnChatWithUsPressed", amin=(0.5, 1),
               key="UI_CHAT_WITH_US", icon="Sprites/UI/Settings/Chat", icon_size=(90, 90)),
        button("Levels", (0, -1060), (760, 140), ORANGE, ORANGE_D, "view", "OnLevelsPressed", amin=(0.5, 1),
               key="UI_LEVELS", icon="Sprites/UI/Win", icon_size=(90, 90)),
        node("Version", [rt((0.5, 0), None, (0, 60), (700, 60))] + label("v1.0(1)", BODY - 8, MUTED, outline=False, wrap=False), nid="version"),
        button("Close", (-40, -40), (120, 120), RED, RED_D, "view", "OnClose", amin=(1, 1), text="X"),
    ])
    root = view_root("SettingView", "SettingView", {
        "musicButton": {"ref": "musicSwitch"}, "sfxButton": {"ref": "sfxSwitch"},
        "sprites": ["Sprites/UI/Switch/On", "Sprites/UI/Switch/Off"], "languageImage": {"ref": "languageBadge"},
        "languageName": {"ref": "languageBadge", "path": "Name", "component": "Engine.UI.Label"},
        "gameInfo": "GameInfo", "debugInfo": {"ref": "version"}}, [dim(), card], fullscreen=False)
    root["components"].append({"type": "Engine.UI.CanvasGroup"})
    return root


def badge(name, pos, size, amin=(0.5, 0.5), nid=None):
    """A language badge: a plate in the language's colour (set by code) with its own name in white on it."""
    return node(name, [rt(amin, None, pos, size), img("#2F80ED", corner=size[1] * 0.3)], [
        node("Name", [fill(10)] + label("", BODY - 4, wrap=False))], nid=nid)


def language_button():
    return node("LanguageButton", [rt((0.5, 1), None, (0, 0), (290, 130)),
                                   {"type": "CustomizeButton", "fields": {
                                       "CustomButton": {"ref": "frame"}, "ButtonIcon": {"ref": "badge"},
                                       "statusColor": ["Sprites/UI/Languages/FrameOn", "Sprites/UI/Languages/FrameOff"]}},
                                   {"type": "Engine.UI.Button", "fields": {"targetGraphic": {"ref": "frame"}, "onClick": [
                                       {"target": {"ref": "lb"}, "method": "OnButtonPressed"}]}}], [
        node("Frame", [rt((0.5, 0.5), None, (0, 0), (290, 130)), img(spr="Sprites/UI/Languages/FrameOff", ray=True)], nid="frame"),
        badge("Badge", (0, 0), (250, 92), nid="badge")], nid="lb")


def languages_view():
    card = panel("Card", (0, 0), (1010, 1320), children=[
        node("Title", [rt((0.5, 1), None, (0, -110), (860, 120))] + label("", HEAD + 8, INK, outline=False, key="UI_SELECT_LANGUAGE", wrap=False)),
        node("Grid", [rt((0.5, 1), None, (0, -230), (960, 900), (0.5, 1))], nid="grid"),
        button("Close", (-40, -40), (120, 120), RED, RED_D, "view", "OnClose", amin=(1, 1), text="X"),
    ])
    root = view_root("LanguagesView", "LanguagesView", {
        "languageData": "LanguageData", "btnTemplate": "UI/Languages/LanguageButton", "Content": {"ref": "grid"}},
        [dim(), card], fullscreen=False)
    root["components"].append({"type": "Engine.UI.CanvasGroup"})
    return root


def later(method="OnClose"):
    return node("Later", [rt((0.5, 0), None, (0, 70), (420, 90)), img("#00000000", ray=True),
                          {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"ref": "view"}, "method": method}]}}], [
        node("Text", [fill()] + label("", BODY, MUTED, outline=False, key="UI_LATER", wrap=False))])


def prompt(name, comp, fields, icon, title, message, action, method, extra=None, height=980, message_height=130):
    card = panel("Card", (0, 0), (860, height), children=[
        node("Icon", [rt((0.5, 1), None, (0, -190), (520, 260) if icon.endswith("Stars") else (260, 260)), img(spr=icon)]),
        node("Title", [rt((0.5, 1), None, (0, -380), (780, 120))] + label("", HEAD + 8, INK, outline=False, key=title, wrap=False)),
        node("Message", [rt((0.5, 1), None, (0, -435 - message_height / 2), (760, message_height))]
             + label("", BODY, MUTED, outline=False, key=message)),
        button("Primary", (0, 190), (560, 150), GREEN, GREEN_D, "view", method, amin=(0.5, 0), key=action),
        later()] + (extra or []))
    root = view_root(name, comp, fields, [dim(), card], fullscreen=False)
    root["components"].append({"type": "Engine.UI.CanvasGroup"})
    return root


def rate_view():
    return prompt("RateView", "RateView", {}, "Sprites/UI/Prompts/Stars", "UI_RATE_TITLE", "UI_RATE_MESSAGE",
                  "UI_RATE_NOW", "OnRatingButtonPressed")


def update_view():
    # The cross-promotion slot sits between the message and the button, clear of both; it stays hidden until
    # a promotion is loaded.
    slot = node("CrossPromo", [rt((0.5, 0), None, (0, 450), (300, 300)),
                               {"type": "Quorbel.CrossPromoButton", "fields": {"image": {"ref": "cpImage"},
                                                                               "normalPanel": {"ref": "cpPanel"}}},
                               {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"ref": "cp"}, "method": "OnButtonPressed"}]}}], [
        node("Panel", [fill()], [node("Image", [fill(8), {"type": "Engine.UI.RawImage", "fields": {"raycastTarget": True}}], nid="cpImage")],
             nid="cpPanel", active=False)], nid="cp")
    return prompt("UpdateView", "UpdateView", {"gameInfo": "GameInfo", "crossPromoButton": {"ref": "cp"}},
                  "Sprites/UI/Prompts/Update", "UI_UPDATE_TITLE", "UI_UPDATE_MESSAGE", "UI_UPDATE_NOW",
                  "OnUpdateButtonPressed", extra=[slot], height=1300)


# ---------------------------------------------------------------- head-up and debug views


def general_hud():
    target = node("Target", [rt((0.5, 1), None, (0, -240), (300, 110)), img("#00000055", corner=55),
                             {"type": "TargetUpdater", "fields": {"content": {"ref": "targetText"}}}], [
        node("Text", [fill()] + label("0/4", HEAD, wrap=False), nid="targetText")], nid="target")
    icon = node("ResultIcon", [rt((0.5, 0.5), None, (0, 120), (520, 520)), {"type": "ResultIcon"},
                               {"type": "Engine.Animator", "fields": {"controller": "UI/Anim/ResultIcon"}}], [
        node("WinIcon", [fill(), img(spr="Sprites/UI/Win")], active=False),
        node("LoseIcon", [fill(), img(spr="Sprites/UI/Lose")], active=False)], nid="icon")
    hint = node("Hint", [rt((0.5, 1), None, (0, -380), (940, 130)), img("#FFFFFFEE", corner=40)], [
        node("Text", [fill(24)] + label("", BODY, INK, outline=False), nid="hintLabel")], nid="hint", active=False)
    return view_root("GeneralHUD", "GeneralHUD", {"Content": {"ref": "content"}, "target": {"ref": "target"},
                                                  "resultIcon": {"ref": "icon"}, "hintText": {"ref": "hintLabel"}},
                     [node("Content", [fill()], [target, hint], nid="content"), icon], anim=False, fullscreen=False)


def debug_view():
    def small(name, x, method, text, color, edge):
        return button(name, (x, -70), (236, 110), color, edge, "view", method, amin=(0.5, 1), text=text, text_size=BODY - 4)
    log = node("Log", [rt((0, 0), (1, 1), (0, 90), (-40, -200)), img("#1A1420E6", corner=20),
                       {"type": "Engine.UI.ScrollRect", "fields": {"content": {"ref": "logContent"}, "horizontal": False}}], [
        node("Content", [rt((0, 0), (1, 0), (0, 0), (-30, 200), (0.5, 0))], [
            node("Text", [fill()] + label("", BODY - 12, "#E8E2EE", outline=False, align="LowerLeft"), nid="logText")],
             nid="logContent")], nid="scroll")
    field = node("Input", [rt((0, 0), (1, 0), (-110, 60), (-260, 96)), img("#FFFFFF", corner=20, ray=True),
                           {"type": "Engine.UI.InputField", "fields": {"textComponent": {"ref": "inputText"},
                                                                        "placeholder": {"ref": "inputHint"},
                                                                        "characterLimit": 200,
                                                                        "onSubmit": [{"target": {"ref": "view"}, "method": "EnterCommand"}]}}], [
        node("Text", [fill(20)] + label("", BODY - 8, INK, outline=False, align="MiddleLeft", wrap=False), nid="inputText"),
        node("Hint", [fill(20)] + label("help", BODY - 8, "#9A90A0", outline=False, align="MiddleLeft", wrap=False), nid="inputHint")],
        nid="input")
    enter = button("Enter", (-125, 60), (200, 96), GREEN, GREEN_D, "view", "EnterCommand", amin=(1, 0),
                   key="UI_DEBUG_ENTER", text_size=BODY - 6)
    console = node("Console", [rt((0, 0), (1, 1), (0, -60), (-40, -260)), img("#2B2230F0", corner=30, ray=True)],
                   [log, field, enter], nid="console", active=False)
    bar = node("Bar", [rt((0, 1), (1, 1), (0, 0), (0, 0))], [
        small("Console", -387, "ToggleConsole", None, BLUE, BLUE_D),
        small("Hud", -129, "ToggleHUD", None, BLUE, BLUE_D),
        small("Reset", 129, "ResetGame", None, ORANGE, ORANGE_D),
        small("Close", 387, "OnClose", None, RED, RED_D)])
    for child, key in zip(bar["children"], ["UI_DEBUG_CONSOLE", "UI_DEBUG_HUD", "UI_DEBUG_RESET", "UI_CLOSE"]):
        child["children"].append(node("Text", [rt((0, 0), (1, 1), (0, 4), (-30, 0))] + label("", BODY - 6, key=key, wrap=False)))
    return view_root("Debug", "DebugView", {"logText": {"ref": "logText"}, "commandInput": {"ref": "input"},
                                            "consolePanel": {"ref": "console"}, "logScrollRect": {"ref": "scroll"}},
                     [bar, console], anim=False, fullscreen=False)


def level_button():
    """One won level in the replay list: its number on a candy tile."""
    b = button("LevelButton", (0, 0), (150, 150), BLUE, BLUE_D, "lvb", "Noop", amin=(0.5, 1), text="1", text_size=HEAD)
    b["id"] = "lvb"
    # The list wires each tile's click itself.
    b["components"][1]["fields"]["onClick"] = []
    return b


def level_list_view():
    card = panel("Card", (0, 0), (1010, 1500), children=[
        node("Title", [rt((0.5, 1), None, (0, -110), (800, 120))]
             + label("", HEAD + 8, INK, outline=False, key="UI_LEVEL_LIST", wrap=False)),
        node("Scroll", [rt((0, 0), (1, 1), (0, -60), (-60, -300)), {"type": "Engine.UI.RectMask"},
                        img("#00000010", corner=30, ray=True),
                        {"type": "Engine.UI.ScrollRect", "fields": {"content": {"ref": "levelGrid"}, "horizontal": False,
                                                                    "movementType": "Clamped"}}], [
            node("Grid", [rt((0, 1), (1, 1), (0, -24), (0, 100), (0.5, 1))], nid="levelGrid")]),
        node("Empty", [rt((0.5, 0.5), None, (0, 0), (800, 200))]
             + label("", BODY, MUTED, outline=False, key="UI_NO_LEVELS_YET"), nid="levelsEmpty", active=False),
        button("Close", (-40, -40), (120, 120), RED, RED_D, "view", "OnClose", amin=(1, 1), text="X"),
    ])
    root = view_root("LevelListView", "LevelListView", {
        "btnTemplate": "UI/Levels/LevelButton", "Content": {"ref": "levelGrid"}, "objEmpty": {"ref": "levelsEmpty"},
        "columns": 5, "cellSize": [150, 150], "spacing": [26, 26]}, [dim(), card], fullscreen=False)
    root["components"].append({"type": "Engine.UI.CanvasGroup"})
    return root


def more_levels_view():
    return prompt("MoreLevelsView", "MoreLevelsView", {}, "Sprites/UI/Prompts/Stars", "UI_MORE_LEVELS_TITLE",
                  "UI_MORE_LEVELS_MESSAGE", "UI_REPLAY", "OnReplayPressed", height=1060, message_height=230)


def build(write_view):
    """Writes the templates through `write_view(relative path under Resources/UI, node)`."""
    write_view("Anim/OutOfMoney.json", out_of_money_controller())
    write_view("Anim/ShopHand.json", hint_hand_controller())
    write_view("Shop/BlockTile.json", tile("BLOCK", (230, 150), highlight=True))
    write_view("Shop/PinTile.json", tile("PIN", (150, 150)))
    write_view("Shop/CharacterTile.json", tile("CHARACTER", (200, 170)))
    write_view("Views/ShopView.json", shop_view())
    write_view("Views/SettingView.json", setting_view())
    write_view("Languages/LanguageButton.json", language_button())
    write_view("Views/LanguagesView.json", languages_view())
    write_view("Views/RateView.json", rate_view())
    write_view("Views/UpdateView.json", update_view())
    write_view("Views/GeneralHUD.json", general_hud())
    write_view("Views/Debug.json", debug_view())
    write_view("Levels/LevelButton.json", level_button())
    write_view("Views/LevelListView.json", level_list_view())
    write_view("Views/MoreLevelsView.json", more_levels_view())
