/*
 * Copies a level into an index-based board, replays the flow trace on it for chosen rotations, and
 * searches those for the cheapest win and loss. FromGame builds the board, and Evaluate turns one
 * set of rotations into the outcome that the searches rest on. SolvePipeBoard stops at a level
 * decided from the start, otherwise runs Cheapest once per outcome and then Count, with Sample as
 * the fallback for large trees. Both tree walks take their next piece from Branch, and Cheapest
 * has SafeOrder put a leaf's taps in order.
 */
#include "games/pipeturn/pipe_solver.h"

#include <algorithm>
#include <queue>
#include <set>

#include "games/pipeturn/end_pipe.h"
#include "games/pipeturn/game.h"
#include "games/pipeturn/pipe_item.h"
#include "games/pipeturn/pipe_trace.h"

namespace PipeTurnGame {

int PipeBoard::SideIndex(int dir) {
    switch (dir) {
        case LEFT:
            return 0;
        case TOP:
            return 1;
        case RIGHT:
            return 2;
        default:
            return 3;
    }
}

// A locked piece was copied as not turnable, so it has one step here even if its kind has four.
// The result is never 0, which keeps it valid as a divisor.
int PipeBoard::MaxRotate(int i) const {
    return pieces[i].turnable ? PipeTurnGame::MaxRotate(pieces[i].type) : 1;
}

int PipeBoard::Openings(int i, int turn) const {
    const Piece& p = pieces[i];
    return p.turnable ? PipeTurnGame::Openings(p.type, turn) : p.fixedDir;
}

PipeBoard PipeBoard::FromGame(const Game& game) {
    PipeBoard b;
    std::vector<const PipeItem*> items;
    for (const auto& r : game.Pipes())
        if (const PipeItem* p = r.get()) items.push_back(p);
    // Indices count only the non-null pieces, so they can differ from positions in game.Pipes(). A
    // neighbour outside that list becomes NOTHING, where the flow neither enters nor sprays.
    auto indexOf = [&](const PipeItem* p) {
        auto it = std::find(items.begin(), items.end(), p);
        return it == items.end() ? NOTHING : static_cast<int>(it - items.begin());
    };
    for (const PipeItem* p : items) {
        Piece piece;
        piece.type = p->GetPipeType();
        piece.turnable = p->IsTurnable() && !p->IsLocked();
        piece.turn = p->TurnIndex();
        piece.fixedDir = p->Direction();
        piece.name = p->gameObject().name();
        if (auto* s = dynamic_cast<const StartPipe*>(p)) piece.holder = static_cast<int>(s->holderType);
        if (auto* e = dynamic_cast<const EndPipe*>(p)) piece.goodEnd = e->IsGoodEnd;
        // All four sides are looked along, closed ones too, because a later rotation may open them
        // and the rays are not cast again.
        for (int dir : LOOK_ORDER) {
            Look<PipeItem*> look = p->LookAlong(dir);
            int& side = piece.side[SideIndex(dir)];
            side = look.kind == Look<PipeItem*>::OPEN_END ? OPEN_END
                   : look.kind == Look<PipeItem*>::PIPE   ? indexOf(look.neighbour)
                                                          : NOTHING;
        }
        b.pieces.push_back(piece);
    }
    for (size_t i = 0; i < b.pieces.size(); ++i) {
        if (b.pieces[i].type == PIPE_TYPE::START_PIPE) b.starts.push_back(static_cast<int>(i));
        if (b.pieces[i].type == PIPE_TYPE::END_PIPE) b.ends.push_back(static_cast<int>(i));
    }
    return b;
}

namespace {

// The compact board for the shared trace: pieces are indices, sides come from the table.
struct BoardNet {
    // `fill` holds an agent per piece, with 0 for empty. The recursion through Continue ends
    // because a neighbour is filled before it is traced and filled ones are skipped, which relies
    // on sources starting with a nonzero agent.
    const PipeBoard& b;
    const std::vector<int>& turns;
    std::vector<int>& fill;
    std::vector<uint8_t>* looked;

    int Direction(int i) const {
        // Marks neighbours as well as filled pieces: a closed neighbour stops the flow, so its
        // rotation matters to the outcome too.
        if (looked) (*looked)[i] = 1;
        return b.Openings(i, turns[i]);
    }
    Look<int> LookAlong(int i, int dir) const {
        int s = b.pieces[i].side[PipeBoard::SideIndex(dir)];
        if (s >= 0) return {Look<int>::PIPE, s};
        return {s == PipeBoard::OPEN_END ? Look<int>::OPEN_END : Look<int>::NOTHING, 0};
    }
    bool IsFilled(int i) const { return fill[i] != 0; }
    int ActiveIndex(int i) const { return fill[i]; }
    void Fill(int i, int agent) const { fill[i] = agent; }
    void Spray(int, int) const {}
    void BeginLook(int) const {}
    void EndLook(int) const {}
    void Continue(int i, int ignoreDir) { TraceFrom(*this, i, ignoreDir); }
};

// Taps only turn clockwise, so going back wraps round. From step 3 to step 1 of a four-step piece,
// -2 % 4 + 4 gives 2 taps.
int Cost(const PipeBoard& b, int i, int turn) {
    int m = b.MaxRotate(i);
    return ((turn - b.pieces[i].turn) % m + m) % m;
}

// The rotations of a partial choice: undecided pieces (−1) keep their start step.
std::vector<int> Turns(const PipeBoard& b, const std::vector<int8_t>& assign) {
    std::vector<int> t(b.pieces.size());
    for (size_t i = 0; i < t.size(); ++i) t[i] = assign[i] >= 0 ? assign[i] : b.pieces[i].turn;
    return t;
}

// The first turnable piece the trace read that is not decided yet, or −1.
int Branch(const PipeBoard& b, const std::vector<int8_t>& assign, const std::vector<uint8_t>& looked) {
    for (size_t i = 0; i < looked.size(); ++i)
        if (looked[i] && b.pieces[i].turnable && assign[i] < 0) return static_cast<int>(i);
    return -1;
}

// An order of the taps from the start rotations to `target` in which no earlier tap decides the level, by a
// walk over every partial set of those taps. Empty when there is none (or the set is too large to walk).
bool SafeOrder(const PipeBoard& b, const std::vector<int>& target, std::vector<int>* order) {
    std::vector<int> changed, delta;
    for (size_t i = 0; i < b.pieces.size(); ++i)
        if (b.pieces[i].turnable)
            if (int d = Cost(b, static_cast<int>(i), target[i]); d > 0) {
                changed.push_back(static_cast<int>(i));
                delta.push_back(d);
            }
    size_t states = 1;
    for (int d : delta) {
        states *= static_cast<size_t>(d + 1);
        // Tested after every factor, and a factor is at most 4, so the product cannot overflow. A
        // set that is too large gives the same false as one without an order.
        if (states > (1u << 22)) return false;
    }
    // Mixed-radix states: a predecessor (one tap fewer) always has a smaller index.
    std::vector<uint8_t> reach(states, 0), open(states, 0);
    std::vector<int> turns(b.pieces.size());
    for (size_t i = 0; i < turns.size(); ++i) turns[i] = b.pieces[i].turn;
    std::vector<int> digit(changed.size());
    std::vector<size_t> stride(changed.size());
    for (size_t k = 0, s = 1; k < changed.size(); ++k) {
        // With deltas 1 and 2 the strides are 1 and 2, giving 6 states. State 5 has digits 1 and
        // 2, and its predecessors are 4 and 3.
        stride[k] = s;
        s *= static_cast<size_t>(delta[k] + 1);
    }
    for (size_t s = 0; s < states; ++s) {
        size_t rest = s;
        for (size_t k = 0; k < changed.size(); ++k) {
            digit[k] = static_cast<int>(rest % static_cast<size_t>(delta[k] + 1));
            rest /= static_cast<size_t>(delta[k] + 1);
        }
        bool r = s == 0;
        for (size_t k = 0; k < changed.size() && !r; ++k)
            if (digit[k] > 0 && open[s - stride[k]]) r = true;
        reach[s] = r;
        if (!r) continue;
        for (size_t k = 0; k < changed.size(); ++k) {
            int i = changed[k];
            turns[i] = (b.pieces[i].turn + digit[k]) % b.MaxRotate(i);
        }
        open[s] = Evaluate(b, turns).kind == PipeOutcome::UNDECIDED;
    }
    if (!reach[states - 1]) return false;
    if (order) {
        order->clear();
        size_t s = states - 1;
        while (s != 0) {
            // Steps back through any open predecessor. A reached state other than 0 has at least
            // one, so the walk always gets to the start. A piece tapped twice is listed twice.
            for (size_t k = 0; k < changed.size(); ++k) {
                size_t d = (s / stride[k]) % static_cast<size_t>(delta[k] + 1);
                if (d > 0 && open[s - stride[k]]) {
                    order->push_back(changed[k]);
                    s -= stride[k];
                    break;
                }
            }
        }
        std::reverse(order->begin(), order->end());
    }
    return true;
}

constexpr long COUNT_LIMIT = 200000;
constexpr int SAMPLES = 100000;

struct Node {
    int cost;
    long serial;
    std::vector<int8_t> assign;
};
// std::priority_queue puts the greatest element on top, so the comparison is reversed. Equal costs
// leave in order of creation, which keeps the result repeatable.
struct Cheaper {
    bool operator()(const Node& a, const Node& b) const {
        return a.cost != b.cost ? a.cost > b.cost : a.serial > b.serial;
    }
};

// Weighted outcome counts of the whole decision tree below `assign` (weight: the share of all rotations).
void Count(const PipeBoard& b, std::vector<int8_t>& assign, double weight, PipeSolution& out, long& budget,
           std::set<std::vector<int>>& wins) {
    // Once the budget is spent the shares are incomplete; the caller sees the negative budget and
    // has Sample replace them.
    if (--budget < 0) return;
    std::vector<uint8_t> looked(b.pieces.size(), 0);
    std::vector<int> filled;
    std::vector<int> turns = Turns(b, assign);
    PipeOutcome o = Evaluate(b, turns, &looked, &filled);
    int p = Branch(b, assign, looked);
    if (p < 0) {
        if (o.kind == PipeOutcome::WIN) {
            // Keyed by filled turnable pieces and their steps. Leaves that differ only in a piece
            // that was read but stayed dry give one key, and the set keeps it once.
            std::vector<int> state;
            for (size_t i = 0; i < filled.size(); ++i)
                if (filled[i] && b.pieces[i].turnable)
                    state.insert(state.end(), {static_cast<int>(i), turns[i]});
            wins.insert(state);
        }
        (o.kind == PipeOutcome::WIN    ? out.winShare
         : o.kind == PipeOutcome::LOSE ? out.loseShare
                                       : out.openShare) += weight;
        return;
    }
    int m = b.MaxRotate(p);
    for (int v = 0; v < m; ++v) {
        assign[p] = static_cast<int8_t>(v);
        // The weight is split evenly among the steps: below a four-step piece and then a two-step
        // one, a leaf adds 1/8.
        Count(b, assign, weight / m, out, budget, wins);
    }
    // `assign` is shared by the whole recursion, so the piece must be undecided again before a
    // sibling branch is walked.
    assign[p] = -1;
}

// Too many rotations to count them all: the shares of a fixed sample of uniformly random rotations instead.
void Sample(const PipeBoard& b, PipeSolution& out) {
    // Clears what the abandoned count had already added.
    out.winShare = out.loseShare = out.openShare = 0;
    out.sharesSampled = true;
    // A fixed start value gives a board the same estimate on every run. It must not be zero, since
    // the shifts and xors would then yield zero forever.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    std::vector<int> turns(b.pieces.size());
    for (int k = 0; k < SAMPLES; ++k) {
        for (size_t i = 0; i < turns.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            turns[i] = static_cast<int>(x % static_cast<uint64_t>(b.MaxRotate(static_cast<int>(i))));
        }
        PipeOutcome o = Evaluate(b, turns);
        (o.kind == PipeOutcome::WIN    ? out.winShare
         : o.kind == PipeOutcome::LOSE ? out.loseShare
                                       : out.openShare) += 1;
    }
    out.winShare /= SAMPLES;
    out.loseShare /= SAMPLES;
    out.openShare /= SAMPLES;
}

}  // namespace

PipeOutcome Evaluate(const PipeBoard& board, const std::vector<int>& turns, std::vector<uint8_t>* looked,
                     std::vector<int>* filled) {
    std::vector<int> local;
    std::vector<int>& fill = filled ? *filled : local;
    fill.assign(board.pieces.size(), 0);
    // Sources are filled before any trace, so the flow from one source does not overwrite another.
    for (int s : board.starts) fill[s] = board.pieces[s].holder;
    BoardNet net{board, turns, fill, looked};
    for (int s : board.starts) TraceFrom(net, s, 0);
    // If several goals are filled, the first in `ends` decides, whether good or not.
    for (int e : board.ends)
        if (fill[e]) return {board.pieces[e].goodEnd ? PipeOutcome::WIN : PipeOutcome::LOSE, e};
    return {};
}

namespace {

// The cheapest leaf of outcome `want` whose taps can be ordered so that none before the last decides the
// level; -1 when the search found none within `nodeLimit` nodes.
int Cheapest(const PipeBoard& board, PipeOutcome::Kind want, long nodeLimit, std::vector<int>& taps,
             bool& exact, long& nodes) {
    size_t n = board.pieces.size();
    std::priority_queue<Node, std::vector<Node>, Cheaper> open;
    long serial = 0;
    open.push({0, serial++, std::vector<int8_t>(n, -1)});
    int cheapest = -1;
    while (!open.empty() && nodes < nodeLimit) {
        Node node = open.top();
        open.pop();
        ++nodes;
        std::vector<uint8_t> looked(n, 0);
        std::vector<int> turns = Turns(board, node.assign);
        PipeOutcome o = Evaluate(board, turns, &looked);
        int p = Branch(board, node.assign, looked);
        if (p < 0) {
            if (o.kind != want) continue;
            // Costs never fall from parent to child, so nodes leave the queue in rising cost and
            // the first wanted leaf sets a lower bound.
            if (cheapest < 0) cheapest = node.cost;
            if (!SafeOrder(board, turns, &taps)) continue;
            // If a leaf of 3 taps had no usable order and one of 5 has, 5 is returned with `exact`
            // false.
            exact = node.cost == cheapest;
            return node.cost;
        }
        int m = board.MaxRotate(p);
        for (int v = 0; v < m; ++v) {
            Node child{node.cost + Cost(board, p, v), serial++, node.assign};
            child.assign[p] = static_cast<int8_t>(v);
            open.push(std::move(child));
        }
    }
    return -1;
}

}  // namespace

PipeSolution SolvePipeBoard(const PipeBoard& board, long nodeLimit) {
    PipeSolution out;
    size_t n = board.pieces.size();
    std::vector<int> start(n);
    for (size_t i = 0; i < n; ++i) start[i] = board.pieces[i].turn;
    // Leaves the other results at their defaults, so `solvable` is false here as well; check
    // `decidedAtStart` first.
    if (Evaluate(board, start).kind != PipeOutcome::UNDECIDED) {
        out.decidedAtStart = true;
        return out;
    }
    out.fewestTaps = Cheapest(board, PipeOutcome::WIN, nodeLimit, out.taps, out.exact, out.nodes);
    // False also when the node limit ran out, so it does not prove that no win exists.
    out.solvable = out.fewestTaps >= 0;
    long lossNodes = 0;
    bool lossExact = false;
    out.fewestLosingTaps =
        Cheapest(board, PipeOutcome::LOSE, nodeLimit, out.losingTaps, lossExact, lossNodes);
    std::vector<int8_t> assign(n, -1);
    long budget = COUNT_LIMIT;
    std::set<std::vector<int>> wins;
    Count(board, assign, 1.0, out, budget, wins);
    if (budget < 0)
        Sample(board, out);
    else
        out.winningEndStates = static_cast<int>(wins.size());
    return out;
}

}  // namespace PipeTurnGame
