#pragma once
// The flow trace, written once for the two boards that run it: the level's pieces (which look for their
// neighbours with rays and show sprays) and the solver's compact copy of a level (which looks them up in a
// table). A board `Net` offers, for its piece handle `P`:
//   int  Direction(P)                 the piece's open sides now
//   Look<P> LookAlong(P, int dir)     what lies on that side
//   bool IsFilled(P), int ActiveIndex(P), void Fill(P, int agent)
//   void Spray(P, int dir)            the flow runs out on that side
//   void BeginLook(P), void EndLook(P) before and after one piece's looks (spray bookkeeping)
//   void Continue(P, int ignoreDir)   trace on from a neighbour just filled
#include "games/pipeturn/game_item.h"

namespace PipeTurnGame {

// The order in which a piece looks along its open sides.
inline constexpr int LOOK_ORDER[4] = {LEFT, TOP, RIGHT, BOTTOM};

// 1↔2, 4↔8; anything else −1.
constexpr int GetOppositeDir(int dir) {
    switch (dir) {
        case LEFT:
            return RIGHT;
        case RIGHT:
            return LEFT;
        case TOP:
            return BOTTOM;
        case BOTTOM:
            return TOP;
        default:
            return -1;
    }
}

// Quarter-turn steps of a turnable kind (1 for the kinds that never turn).
constexpr int MaxRotate(PIPE_TYPE type) {
    switch (type) {
        case PIPE_TYPE::I_PIPE:
            return 2;
        case PIPE_TYPE::L_PIPE:
        case PIPE_TYPE::T_PIPE:
            return 4;
        default:
            return 1;
    }
}

// The open sides of a turnable kind at a quarter-turn step; each step is the one before turned a quarter turn
// clockwise.
constexpr int Openings(PIPE_TYPE type, int turnIndex) {
    constexpr int I[2] = {LEFT | RIGHT, TOP | BOTTOM};
    constexpr int L[4] = {LEFT | BOTTOM, LEFT | TOP, RIGHT | TOP, RIGHT | BOTTOM};
    constexpr int T[4] = {LEFT | TOP | BOTTOM, LEFT | RIGHT | TOP, RIGHT | TOP | BOTTOM,
                          LEFT | RIGHT | BOTTOM};
    int m = MaxRotate(type);
    int k = ((turnIndex % m) + m) % m;
    switch (type) {
        case PIPE_TYPE::I_PIPE:
            return I[k];
        case PIPE_TYPE::L_PIPE:
            return L[k];
        case PIPE_TYPE::T_PIPE:
            return T[k];
        default:
            return 0;
    }
}

// What a look along one side found.
template <class P>
struct Look {
    enum Kind { NOTHING, OPEN_END, PIPE } kind = NOTHING;  // NOTHING: no hit, or a hit without a piece
    P neighbour{};
};

// The trace from one piece: along each open side but `ignoreDir`, a neighbour that is open toward it and
// still empty takes this piece's agent and traces on; a neighbour closed toward it, or no neighbour at all,
// makes the flow spray out on that side.
template <class Net, class P>
void TraceFrom(Net& net, P piece, int ignoreDir) {
    net.BeginLook(piece);
    for (int dir : LOOK_ORDER) {
        if (!(net.Direction(piece) & dir) || dir == ignoreDir) continue;
        Look<P> look = net.LookAlong(piece, dir);
        if (look.kind == Look<P>::OPEN_END) {
            net.Spray(piece, dir);
            continue;
        }
        if (look.kind != Look<P>::PIPE) continue;
        int facing = GetOppositeDir(dir);
        if (!(net.Direction(look.neighbour) & facing)) {
            net.Spray(piece, dir);
            continue;
        }
        if (net.IsFilled(look.neighbour)) continue;
        if (net.IsFilled(piece)) net.Fill(look.neighbour, net.ActiveIndex(piece));
        net.Continue(look.neighbour, facing);
    }
    net.EndLook(piece);
}

}  // namespace PipeTurnGame
