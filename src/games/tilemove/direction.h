#pragma once
// The sides of a tile and the one rule of the board: which side a path leaves a tile by, given the side it
// came in through. The tiles, the path trace and the level solver all read it from here.
#include "platform/engine/math.h"

namespace TileMoveGame {

// Side flags; a tile's openings are a set of them. TOP is the +z side, BOTTOM −z, LEFT −x, RIGHT +x.
enum class DIRECTION : int { NONE = 0, TOP = 1, BOTTOM = 2, LEFT = 4, RIGHT = 8 };

inline int operator|(DIRECTION a, DIRECTION b) {
    return static_cast<int>(a) | static_cast<int>(b);
}
inline int operator|(int a, DIRECTION b) {
    return a | static_cast<int>(b);
}

// TOP, BOTTOM, LEFT or RIGHT (not NONE, not a combination).
bool IsSide(DIRECTION d);
// The unit vector of travel toward a side; zero for NONE or anything that is not one side.
Engine::Vec3 DirectionVector(DIRECTION d);
// TOP↔BOTTOM, LEFT↔RIGHT; NONE for anything else.
DIRECTION OppositeDir(DIRECTION d);
// The side by which a path travelling `travel` leaves a tile open on `openings`: NONE when `travel` is not a
// side or the tile is closed on the entry side (the side opposite `travel`); otherwise the first open side
// of a fixed order (straight on is tried last for vertical travel, first for horizontal), NONE at a dead end.
DIRECTION ExitDir(int openings, DIRECTION travel);
// The side a step of (dx, dz) grid cells points to, or NONE when it is not one of the four unit steps.
DIRECTION SideOfStep(int dx, int dz);

}  // namespace TileMoveGame
