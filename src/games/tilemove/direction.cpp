/*
 * Works out which side of a tile a path leaves by, and converts sides to opposites, unit vectors
 * and grid steps. The functions keep no state, so the same input gives the same answer. ExitDir
 * builds on two of the others: IsSide rejects a bad travel value, then OppositeDir turns travel
 * into the side of entry.
 */
#include "games/tilemove/direction.h"

namespace TileMoveGame {

bool IsSide(DIRECTION d) {
    return d == DIRECTION::TOP || d == DIRECTION::BOTTOM || d == DIRECTION::LEFT || d == DIRECTION::RIGHT;
}

Engine::Vec3 DirectionVector(DIRECTION d) {
    switch (d) {
        case DIRECTION::TOP:
            return {0, 0, 1};
        case DIRECTION::BOTTOM:
            return {0, 0, -1};
        case DIRECTION::LEFT:
            return {-1, 0, 0};
        case DIRECTION::RIGHT:
            return {1, 0, 0};
        default:
            return {0, 0, 0};
    }
}

DIRECTION OppositeDir(DIRECTION d) {
    switch (d) {
        case DIRECTION::TOP:
            return DIRECTION::BOTTOM;
        case DIRECTION::BOTTOM:
            return DIRECTION::TOP;
        case DIRECTION::LEFT:
            return DIRECTION::RIGHT;
        case DIRECTION::RIGHT:
            return DIRECTION::LEFT;
        default:
            return DIRECTION::NONE;
    }
}

DIRECTION ExitDir(int openings, DIRECTION travel) {
    if (!IsSide(travel)) return DIRECTION::NONE;
    DIRECTION entry = OppositeDir(travel);
    // Travelling TOP means coming in through the tile's BOTTOM side, so openings 9 (TOP and RIGHT)
    // stop the path here.
    if ((openings & static_cast<int>(entry)) == 0) return DIRECTION::NONE;
    DIRECTION order[3];
    // The entry side is left out of each order, so a path cannot turn back the way it came. With
    // openings 11 and travel TOP, the entry is BOTTOM and RIGHT is found before TOP.
    switch (entry) {
        case DIRECTION::TOP:
            order[0] = DIRECTION::LEFT, order[1] = DIRECTION::RIGHT, order[2] = DIRECTION::BOTTOM;
            break;
        case DIRECTION::BOTTOM:
            order[0] = DIRECTION::LEFT, order[1] = DIRECTION::RIGHT, order[2] = DIRECTION::TOP;
            break;
        case DIRECTION::LEFT:
            order[0] = DIRECTION::RIGHT, order[1] = DIRECTION::TOP, order[2] = DIRECTION::BOTTOM;
            break;
        default:
            order[0] = DIRECTION::LEFT, order[1] = DIRECTION::TOP, order[2] = DIRECTION::BOTTOM;
            break;
    }
    for (DIRECTION d : order)
        if (openings & static_cast<int>(d)) return d;
    return DIRECTION::NONE;
}

DIRECTION SideOfStep(int dx, int dz) {
    if (dx == 0 && dz == 1) return DIRECTION::TOP;
    if (dx == 0 && dz == -1) return DIRECTION::BOTTOM;
    if (dx == -1 && dz == 0) return DIRECTION::LEFT;
    if (dx == 1 && dz == 0) return DIRECTION::RIGHT;
    return DIRECTION::NONE;
}

}  // namespace TileMoveGame
