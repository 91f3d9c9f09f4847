#!/usr/bin/env python3
"""Writes small demo levels that show the weapons, hazards and villains at work (they play by themselves, or
with one pull): assets/Scenes/PullThePin_Demo_{Weapons,Hazards,Villains,Throwers}.json, and the benchmark's heavy level
PullThePin_Bench_Items.json. They are listed in the build's scene list only, not in the level configurations."""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FEET = 0.7  # a character's root sits 0.6 above its feet; placed a little higher, it lands and looks round

GAME_FIELDS = {
    "charactersParent": {"ref": "chars"}, "pinsParent": {"ref": "pins"},
    "hitFXTemplate": "PullThePin/Effects/HitFX", "smokeFXTemplate": "PullThePin/Effects/SmokeFX",
    "explosionFXTemplate": "PullThePin/Effects/ExplosionFX", "duckPref": "PullThePin/SubChars/Duck",
    "fatGuyPref": "PullThePin/SubChars/FatGuy", "cutterObj": "PullThePin/Effects/Cutter",
    "boogerTemplate": "PullThePin/Projectiles/Booger", "footballTemplate": "PullThePin/Projectiles/Football",
    "poisonTemplate": "PullThePin/Projectiles/PoisonBottle", "sandwichTemplate": "PullThePin/Projectiles/SandWich"}


def block(name, x, y, w, h, color="#8d6e63", grass=True):
    n = {"name": name, "layer": "Ground", "position": [x, y, 0], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [w, h]}},
        {"type": "Engine.SpriteRenderer", "fields": {"shape": "ROUNDED_RECT", "size": [w, h], "color": color,
                                                     "sortingOrder": 0, "cornerRadius": 0.06}}]}
    if grass:
        n["children"] = [{"name": "Grass", "components": [{"type": "Engine.SpriteRenderer", "fields": {
            "shape": "ROUNDED_RECT", "size": [w, 0.18], "color": "#66bb6a", "sortingOrder": 1, "offset": [0, h / 2 - 0.09],
            "cornerRadius": 0.06}}]}]
    return n


def shelf(name, y, x0=-4.5, x1=4.5):
    """A floor whose top is at y."""
    return block(name, (x0 + x1) / 2, y - 0.25, x1 - x0, 0.5)


def wall(name, x, y0, y1):
    return block(name, x, (y0 + y1) / 2, 0.3, y1 - y0, "#a1887f", grass=False)


def character(tpl, name, x, feet, speed=None, direction=1):
    n = {"template": "PullThePin/" + tpl, "name": name, "position": [x, feet + FEET, 0]}
    kind = {"Characters/Hero": "Zombie", "Characters/Human": "Human"}.get(tpl, tpl.split("/")[-1])
    ov = {}
    if speed is not None:
        ov["speed"] = speed
    if direction != 1:
        ov["direction"] = [direction, 0]
    if ov:
        n["overrides"] = {"PullThePinGame." + kind: ov}
    return n


def item(tpl, name, x, y, rot=0):
    n = {"template": "PullThePin/" + tpl, "name": name, "position": [x, y, 0]}
    if rot:
        n["rotation"] = rot
    return n


def pin(name, x, y, length, pull):
    """A horizontal pin of the shipped lengths, head at (x, y), pulled out by `pull` (sign: direction)."""
    return [{"template": "PullThePin/Pins/Pin%d" % length, "name": name, "position": [x, y, -1],
             "overrides": {"PullThePinGame.Pin": {"targetPoint": {"ref": name + "T"}}},
             **({"rotation": 180} if pull < 0 else {})},
            {"name": name + "T", "id": name + "T", "position": [x + pull, y, -1]}]


def level(characters, pins, others):
    objs = [{"name": "Game", "id": "game", "components": [{"type": "PullThePinGame.Game", "fields": GAME_FIELDS}]},
            {"name": "TouchSurface", "layer": "UI", "position": [0, 0, 1], "components": [
                {"type": "Engine.BoxCollider2D", "fields": {"size": [9.2, 16.4], "isTrigger": True}},
                {"type": "Engine.EventTrigger", "fields": {"triggers": [
                    {"eventID": e, "callback": [{"target": {"ref": "game"}, "component": "PullThePinGame.Game", "method": m}]}
                    for e, m in (("PointerDown", "OnPointerDown"), ("Drag", "OnDrag"), ("PointerUp", "OnPointerUp"))]}}]},
            {"name": "Characters", "id": "chars", "children": characters},
            {"name": "Pins", "id": "pins", "children": [p for group in pins for p in group]},
            {"template": "PullThePin/Visuals/Backdrop", "name": "Backdrop", "position": [0, 0, 5]},
            {"name": "DeadZone", "layer": "DeadZone", "position": [0, -9.5, 0],
             "components": [{"type": "Engine.BoxCollider2D", "fields": {"size": [30, 2], "isTrigger": True}}]}]
    return {"objects": objs + others}


def weapons():
    # Four shelves: a fire gun and a walker; the laser duck with a mirror slider turning its beam; a freeze
    # gun; a bomb held by a pin above a villain.
    chars = [character("Villains/Prisoner", "Burnt", 1.5, 4.5, 0.5, -1),
             character("Villains/Solider", "Lasered", 2.0, 1.0, 0.5, -1),
             character("Villains/BullyGuy", "Frozen", -1.0, -2.5, 0.5, 1),
             character("Villains/FootballPlayer", "Bombed", 2.5, -6.0, 0)]
    others = [shelf("Shelf1", 4.5), wall("W1", 4.35, 4.5, 6.0), shelf("Shelf2", 1.0, -4.5, 2.9), wall("W2", -4.35, 1.0, 2.4),
              shelf("Shelf3", -2.5), wall("W3", -4.35, -2.5, -1.0), shelf("Shelf4", -6.0),
              item("Weapons/FireGun", "FireGun", -3.9, 5.1), item("Weapons/LaserDuck", "LaserDuck", -3.9, 1.45),
              {"template": "PullThePin/Pins/MirrorSlider", "name": "Mirror", "position": [3.6, 3.2, -1], "rotation": -45},
              block("Cap", 3.0, 3.9, 3.0, 0.3, "#a1887f", grass=False),
              item("Weapons/FreezeGun", "FreezeGun", 3.9, -1.9, 180),
              item("Weapons/Bomb", "Bomb", 2.5, -3.6)]
    pins = [pin("BombPin", 1.5, -3.95, 3, -3.5)]
    return level(chars, pins, others)


def hazards():
    chars = [character("Villains/Prisoner", "Crushed", -2.5, 4.5, 0),
             character("Villains/Solider", "Flushed", -1.6, 1.0, 0.5, 1),
             character("Villains/TopHatGuy", "Passer", -3.2, 1.0, 0.5, 1),
             character("Villains/BullyGuy", "Traveller", -3.6, -2.5, 0.5, 1),
             character("Villains/MadScientist", "Rolled", 1.0, -6.0, 0)]
    others = [shelf("Shelf1", 4.5), item("Hazards/Anvil", "Anvil", -2.5, 7.0),
              item("Hazards/SpringWall", "Spring", 3.9, 5.3),
              shelf("Shelf2", 1.0), item("Hazards/Toilet", "Toilet", 0.5, 1.45), wall("W2", 4.35, 1.0, 2.4),
              wall("W2L", -4.35, 1.0, 2.4),
              shelf("Shelf3", -2.5), wall("W3L", -4.35, -2.5, -1.0), wall("W3R", 4.35, -2.5, -1.0),
              {"template": "PullThePin/Hazards/PortalPairPurple", "name": "Portals", "position": [0, -1.9, 0],
               "overrides": {}},
              shelf("Shelf4", -6.0, -4.5, 2.0),
              item("Hazards/RollingRock", "Rock", -3.8, -4.0),
              {"name": "Ramp", "layer": "Ground", "position": [-3.3, -4.9, 0], "rotation": -25, "components": [
                  {"type": "Engine.BoxCollider2D", "fields": {"size": [2.6, 0.25]}},
                  {"type": "Engine.SpriteRenderer", "fields": {"shape": "ROUNDED_RECT", "size": [2.6, 0.25], "color": "#a1887f"}}]}]
    return level(chars, [], others)


def villains():
    # Brawlers: a soldier who sees the hero; a prisoner walking up to the human.
    chars = [character("Villains/Solider", "Soldier", -2.5, 4.5, 0.5, 1), character("Characters/Hero", "Hero1", 2.5, 4.5, 0),
             character("Villains/Prisoner", "Prisoner", -2.5, 1.0, 0.5, 1), character("Characters/Human", "Girl1", 2.5, 1.0, 0),
             character("Villains/TopHatGuy", "TopHat", -2.5, -2.5, 0.5, 1), character("Characters/Human", "Girl2", 2.5, -2.5, 0),
             character("Villains/BullyGuy", "Bully", -2.5, -6.0, 0.5, 1), character("Characters/Human", "Girl3", 2.5, -6.0, 0)]
    others = [shelf("Shelf1", 4.5), shelf("Shelf2", 1.0), shelf("Shelf3", -2.5), shelf("Shelf4", -6.0)]
    for i, y in enumerate((4.5, 1.0, -2.5, -6.0)):
        others += [wall("L%d" % i, -4.35, y, y + 1.5), wall("R%d" % i, 4.35, y, y + 1.5)]
    return level(chars, [], others)


def throwers():
    chars = [character("Villains/BullyGuy", "Bully", -2.5, 4.5, 0), character("Characters/Hero", "Hero1", 2.5, 4.5, 0),
             character("Villains/FootballPlayer", "Football", -2.5, 1.0, 0), character("Characters/Human", "Girl", 2.5, 1.0, 0.0),
             character("Villains/TopHatGuy", "TopHat", -2.5, -2.5, 0), character("Characters/Hero", "Hero2", 2.5, -2.5, 0),
             character("Villains/MadScientist", "Mad", -2.5, -6.0, 0), character("Characters/Hero", "Hero3", 2.5, -6.0, 0)]
    others = [shelf("Shelf1", 4.5), shelf("Shelf2", 1.0), shelf("Shelf3", -2.5), shelf("Shelf4", -6.0)]
    # The football player walks up to the girl: a wall on her far side.
    chars[2]["overrides"] = {"PullThePinGame.FootballPlayer": {"speed": 0.5}}
    return level(chars, [], others)


def bench():
    """The benchmark's heavy level: every item kind at work at once. Lasers recast through two mirrors, guns
    look every frame, walkers cross portals back and forth, rocks bounce between spring walls, 60 drops of
    water pour; at 6 s the pin between three throwers and their targets is pulled (the benchmark's script)
    and the projectiles fly until the level is lost."""
    chars = [character("Villains/Solider", "Walker1", -3.0, 4.0, 0.5, 1), character("Villains/BullyGuy", "Walker2", 3.0, 4.0, 0.5, -1),
             character("Villains/MadScientist", "Mad", -3.4, -3.5, 0), character("Characters/Hero", "Hero1", 3.4, -3.5, 0),
             character("Villains/TopHatGuy", "TopHat", -3.4, -7.0, 0), character("Characters/Hero", "Hero2", 3.4, -7.0, 0),
             character("Villains/FootballPlayer", "Football", -2.2, -7.0, 0)]
    others = [shelf("Top", 4.0), wall("TopL", -4.35, 4.0, 5.6), wall("TopR", 4.35, 4.0, 5.6),
              {"template": "PullThePin/Hazards/PortalPairTeal", "name": "Portals", "position": [0, 4.6, 0]},
              item("Weapons/LaserDuck", "Laser1", -3.9, 6.6), block("LaserShelf", -3.9, 6.1, 1.0, 0.3, "#a1887f", grass=False),
              {"template": "PullThePin/Pins/MirrorSlider", "name": "Mirror1", "position": [3.2, 8.2, -1], "rotation": 45},
              item("Weapons/FireGun", "FireGun", -3.9, 2.9), item("Weapons/FreezeGun", "FreezeGun", 3.9, 2.9, 180),
              shelf("Mid", 2.4, -4.5, 4.5), wall("Guard", 0, 2.4, 3.8),
              shelf("Basin", -0.5, -4.5, 4.5), wall("BasinL", -4.35, -0.5, 1.2),
              item("Hazards/SpringWall", "SpringL", -1.8, 0.35), item("Hazards/SpringWall", "SpringR", 4.0, 0.35, 180),
              item("Hazards/RollingRock", "Rock1", 1.2, 0.9), item("Hazards/RollingRock", "Rock2", 2.6, 1.8),
              {"name": "Water", "position": [-3.2, 1.8, 0], "components": [{"type": "PullThePinGame.Water2D.LiquidSpawner",
               "fields": {"dropTemplate": "PullThePin/Drops/Water", "dropType": "WATER", "DropCount": 60, "Direction": [0, 0]}}]},
              shelf("Row3", -3.5), item("Weapons/LaserDuck", "Laser2", -0.6, -1.75, 90),
              shelf("Row4", -7.0), item("Weapons/Bomb", "Bomb1", 1.4, -6.7), item("Weapons/Bomb", "Bomb2", 2.0, -6.7)]
    pins = [pin("Gate3", 0.2, -3.5, 3, 0), pin("Gate4", 0.2, -7.0, 3, 0)]
    # Both gates stand upright between the throwers and the heroes, pulled up and out.
    for gate in (pins[0], pins[1]):
        gate[0]["rotation"] = 90
        gate[0]["position"][1] += 1.55
        gate[1]["position"] = [gate[0]["position"][0], gate[0]["position"][1] + 3.5, -1]
    return level(chars, pins, others)


def main():
    for name, build in (("Demo_Weapons", weapons), ("Demo_Hazards", hazards), ("Demo_Villains", villains),
                        ("Demo_Throwers", throwers), ("Bench_Items", bench)):
        path = os.path.join(ROOT, "assets/Scenes/PullThePin_%s.json" % name)
        with open(path, "w") as f:
            json.dump(build(), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
