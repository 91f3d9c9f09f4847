/*
 * Turns a live board into slots, tiles and possible drags, then looks for a list of drags that
 * lets the runner reach the goal. Slots stay put; an order says which tile ID lies in each. Solve
 * asks for the winning end states, groups the tiles into kinds and packs each order into one
 * integer key of kind numbers. The search steps from key to key, remembers the keys it has met,
 * and ranks them by drags made plus an estimate of drags left. Prepare must run once the fields
 * are set, because slot lookup and the drag list come from it.
 */
#include "games/tilemove/board_solver.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "games/tilemove/block_item.h"
#include "games/tilemove/game.h"
#include "games/tilemove/start_block.h"
#include "platform/engine/engine.h"
#include "platform/physics3d/collider.h"

namespace TileMoveGame {

namespace {

// Takes off the grid's fractional offset, then rounds to the nearest cell. With a first home at x
// = -1.5 the offset is -1.5 - (-2) = 0.5, so x = 2.5 falls in cell 2.
Cell CellOf(const Engine::Vec3& p, float ox, float oz) {
    return {static_cast<int>(std::lround(p.x - ox)), static_cast<int>(std::lround(p.z - oz))};
}

Cell Step(Cell c, DIRECTION d) {
    Engine::Vec3 v = DirectionVector(d);
    return {c.x + static_cast<int>(v.x), c.z + static_cast<int>(v.z)};
}

}  // namespace

// Builds a local model and copies it out only at the end, so a failure leaves the caller's model
// untouched; `error` may be null. Tile i and slot i come from the same entry of the game's list,
// so the order that matches the captured board is 0, 1, 2 and so on.
bool BoardModel::FromGame(const Game& game, BoardModel* out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const StartBlock* start = game.startBlock.get();
    const EndBlock* end = game.endBlock.get();
    if (!start || !end) return fail("the level has no runner's tile or no goal's tile");
    if (game.Tiles().empty()) return fail("the level has no tiles");
    BoardModel m;
    // The grid is the first tile's home plus whole units.
    Engine::Vec3 o = game.Tiles().front()->DefaultPosition();
    float ox = o.x - std::floor(o.x), oz = o.z - std::floor(o.z);
    const int ground = Engine::Layers::NameToLayer("Ground");
    for (const auto& ref : game.Tiles()) {
        const BlockItem* t = ref.get();
        if (!t) return fail("a tile went away");
        Engine::Vec3 p = t->DefaultPosition();
        Cell c = CellOf(p, ox, oz);
        // Rounding would hide a misplaced tile, so its distance to the rounded cell is tested:
        // 0.005 off passes, 0.02 off is refused.
        if (std::fabs(p.x - ox - c.x) > 0.01f || std::fabs(p.z - oz - c.z) > 0.01f)
            return fail("tile " + t->gameObject().name() + " is off the grid");
        bool pickable = false;
        for (const Engine::Collider* col : t->gameObject().GetComponentsInChildren<Engine::Collider>())
            if (col->gameObject().layer == ground && !col->isTrigger()) pickable = true;
        m.tiles.push_back({t->RaycastDir, pickable});
        m.slots.push_back(c);
        // The drag bounds hold the tile's centre; a trigger reaches a quarter unit past them.
        bool inX = p.x >= game.minRange.x - 0.26f && p.x <= game.maxRange.x + 0.26f;
        bool inZ = p.z >= game.minRange.z - 0.26f && p.z <= game.maxRange.z + 0.26f;
        m.movable.push_back(inX && inZ);
    }
    m.start = CellOf(start->transform().position(), ox, oz);
    m.goal = CellOf(end->transform().position(), ox, oz);
    m.startDir = start->raycastDir;
    // 25 tiles can be 25 different kinds at 5 bits each, which makes 125 bits and still fits the
    // 128-bit key.
    if (m.slots.size() > 25) return fail("the board has more than 25 tiles, more than the search packs");
    m.Prepare();
    // In the grid the later of two tiles in one cell overwrites the earlier, so a shared home has
    // to be caught before the model is handed out.
    for (size_t i = 0; i < m.slots.size(); ++i)
        for (size_t j = i + 1; j < m.slots.size(); ++j)
            if (m.slots[i] == m.slots[j]) return fail("two tiles share a home");
    *out = std::move(m);
    return true;
}

// Lays a dense grid over the bounding box of the slots and reads the drags off it. It has to run
// again after `slots` or `movable` change, since nothing else updates the grid or the moves. Three
// movable slots 0, 1, 2 in a row give four moves: 0 with 1, 1 with 2, 0 across 1 to 2, and 2
// across 1 to 0.
void BoardModel::Prepare() {
    int maxX = 0, maxZ = 0;
    minX_ = minZ_ = 0;
    bool first = true;
    for (const Cell& c : slots) {
        if (first) minX_ = maxX = c.x, minZ_ = maxZ = c.z, first = false;
        minX_ = std::min(minX_, c.x), maxX = std::max(maxX, c.x);
        minZ_ = std::min(minZ_, c.z), maxZ = std::max(maxZ, c.z);
    }
    width_ = maxX - minX_ + 1;
    depth_ = maxZ - minZ_ + 1;
    grid_.assign(static_cast<size_t>(width_ * depth_), -1);
    for (size_t i = 0; i < slots.size(); ++i)
        grid_[static_cast<size_t>((slots[i].z - minZ_) * width_ + (slots[i].x - minX_))] =
            static_cast<int>(i);
    moves_.clear();
    // An empty cell and a slot outside the drag bounds both give -1, so a fixed tile can be
    // neither traded nor crossed.
    auto reach = [&](Cell c) {
        int s = SlotAt(c);
        return s >= 0 && movable[static_cast<size_t>(s)] ? s : -1;
    };
    static constexpr int STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (size_t a = 0; a < slots.size(); ++a) {
        if (!movable[a]) continue;
        const int held = static_cast<int>(a);
        for (int k = 0; k < 8; ++k) {
            const Cell c = slots[a];
            int b = reach({c.x + STEPS[k][0], c.z + STEPS[k][1]});
            if (b < 0) continue;
            // A trade gives the same order from either end, so only the lower slot lists it. A
            // drag across a tile turns the three tiles the other way round when it starts at the
            // far end, so it has no such test.
            if (held < b) moves_.push_back({held, -1, b});
            if (k >= 4) continue;  // straight drags only cross a tile in a row or a column
            int beyond = reach({c.x + 2 * STEPS[k][0], c.z + 2 * STEPS[k][1]});
            if (beyond >= 0) moves_.push_back({held, b, beyond});
        }
    }
}

int BoardModel::SlotAt(Cell c) const {
    int x = c.x - minX_, z = c.z - minZ_;
    // The range test must come first: a column past the right edge would otherwise read the next
    // row of the grid. A hole inside the box also gives -1.
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return -1;
    return grid_[static_cast<size_t>(z * width_ + x)];
}

bool BoardModel::CanMake(const Move& m, const std::vector<int>& order) const {
    auto pickable = [&](int slot) {
        return tiles[static_cast<size_t>(order[static_cast<size_t>(slot)])].pickable;
    };
    return m.via < 0 ? pickable(m.held) || pickable(m.to) : pickable(m.held);
}

// Does not ask whether the drag is allowed; that is CanMake's part. Order A, B, C with slot 0
// dragged across 1 to 2 becomes B, C, A, the same as trading 0 with 1 and then 1 with 2.
void BoardModel::Apply(const Move& m, std::vector<int>& order) {
    const size_t a = static_cast<size_t>(m.held), c = static_cast<size_t>(m.to);
    if (m.via < 0) {
        std::swap(order[a], order[c]);
        return;
    }
    const size_t b = static_cast<size_t>(m.via);
    int held = order[a];
    order[a] = order[b];
    order[b] = order[c];
    order[c] = held;
}

std::vector<int> BoardModel::PathSlots(const std::vector<int>& order) const {
    std::vector<int> path;
    Cell cur = start;
    DIRECTION dir = startDir;
    // A path can run in a circle. A tile can be entered in only four directions, so after four
    // steps per tile some entry has repeated and going on would lead nowhere new.
    for (size_t step = 0; dir != DIRECTION::NONE && step <= tiles.size() * 4; ++step) {
        Cell next = Step(cur, dir);
        // Tested before the slot lookup, so the goal's cell needs no tile of its own.
        if (next == goal) {
            path.push_back(-1);  // the goal
            break;
        }
        int s = SlotAt(next);
        if (s < 0) break;
        path.push_back(s);
        dir = ExitDir(tiles[static_cast<size_t>(order[static_cast<size_t>(s)])].openings, dir);
        cur = next;
    }
    return path;
}

bool BoardModel::Solved(const std::vector<int>& order) const {
    std::vector<int> p = PathSlots(order);
    // Only the goal adds -1, so an empty path or one that ends on a slot has not won.
    return !p.empty() && p.back() == -1;
}

bool SameArrangement(const BoardModel& board, const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return false;
    for (size_t s = 0; s < a.size(); ++s) {
        const auto& ta = board.tiles[static_cast<size_t>(a[s])];
        const auto& tb = board.tiles[static_cast<size_t>(b[s])];
        if (ta.openings != tb.openings || ta.pickable != tb.pickable) return false;
    }
    return true;
}

namespace {

// Board kinds: tiles of equal openings and pickability are interchangeable. Tiles whose openings no winning
// end state asks for are all one kind for the search (their kind never decides a win). The kinds of the tiles
// in movable slots come first: only those go into a packed order.
struct Kinds {
    std::vector<int> kindOf;     // by tile ID
    std::vector<int> openings;   // by kind; −1 for the tiles no end state asks for
    std::vector<bool> pickable;  // by kind
    size_t movableKinds = 0;     // kinds 0 … movableKinds − 1 lie in movable slots
    Kinds(const BoardModel& b, const std::vector<bool>& wanted, const std::vector<int>& order) {
        kindOf.assign(b.tiles.size(), 0);
        for (bool movable : {true, false}) {
            for (size_t s = 0; s < order.size(); ++s) {
                if (b.movable[s] != movable) continue;
                const size_t id = static_cast<size_t>(order[s]);
                const auto& t = b.tiles[id];
                // Openings that no end state asks for fold into -1, yet pickability still splits
                // them, because it decides which drags are allowed. An empty `wanted` folds
                // nothing.
                int open = wanted.empty() || wanted[static_cast<size_t>(t.openings & 15)] ? t.openings : -1;
                int kind = -1;
                for (size_t k = 0; k < openings.size(); ++k)
                    if (openings[k] == open && pickable[k] == t.pickable) kind = static_cast<int>(k);
                if (kind < 0) {
                    kind = static_cast<int>(openings.size());
                    openings.push_back(open);
                    pickable.push_back(t.pickable);
                }
                kindOf[id] = kind;
            }
            if (movable) movableKinds = openings.size();
        }
    }
    // The smallest width that tells the movable kinds apart: 5 kinds need 3 bits, since 2 bits
    // hold only 4. A single kind still takes 1 bit.
    int BitsPerSlot() const {
        int bits = 1;
        while ((1u << bits) < movableKinds) ++bits;
        return bits;
    }
};

// Orders packed a few bits a movable slot, by kind; a fixed slot keeps its tile, read from the start order.
// Key is 64 or 128 bits wide, whichever the board needs.
template <class Key>
struct Packer {
    int bits;
    Key mask;
    std::vector<int> shift;      // by slot: the bit offset in the key, −1 for a fixed slot
    std::vector<int> fixedKind;  // by slot
    Packer(const BoardModel& b, const Kinds& kinds, const std::vector<int>& order)
        : bits(kinds.BitsPerSlot()), mask((static_cast<Key>(1) << kinds.BitsPerSlot()) - 1) {
        int at = 0;
        for (size_t s = 0; s < b.slots.size(); ++s) {
            // Offsets count movable slots only. At 3 bits a slot, a movable, a fixed and a movable
            // slot get 0, -1 and 3.
            shift.push_back(b.movable[s] ? bits * at++ : -1);
            fixedKind.push_back(kinds.kindOf[static_cast<size_t>(order[s])]);
        }
    }
    Key Pack(const Kinds& kinds, const std::vector<int>& order) const {
        Key k = 0;
        for (size_t s = 0; s < shift.size(); ++s)
            if (shift[s] >= 0) k |= static_cast<Key>(kinds.kindOf[static_cast<size_t>(order[s])]) << shift[s];
        return k;
    }
    int KindAt(Key k, size_t s) const {
        // A fixed slot has to be answered before the shift, since shifting by -1 is undefined. Get
        // and Set have no such test and must be given movable slots.
        return shift[s] < 0 ? fixedKind[s] : static_cast<int>((k >> shift[s]) & mask);
    }
    // Moves only join movable slots.
    Key Get(Key k, size_t s) const { return (k >> shift[s]) & mask; }
    Key Set(Key k, size_t s, Key kind) const { return (k & ~(mask << shift[s])) | (kind << shift[s]); }
    // The same turn as BoardModel::Apply, made on kinds. The kinds are read from the unchanged
    // `k`, so the nested writes cannot pick up one that has already moved.
    Key Apply(Key k, const Move& m) const {
        const size_t a = static_cast<size_t>(m.held), c = static_cast<size_t>(m.to);
        Key ka = Get(k, a), kc = Get(k, c);
        if (m.via < 0) return Set(Set(k, a, kc), c, ka);
        const size_t b = static_cast<size_t>(m.via);
        return Set(Set(Set(k, a, Get(k, b)), b, kc), c, ka);
    }
};

// The table uses only the low bits of the hash, so the high bits of the key are folded down into
// them; otherwise orders that differ only in the later slots would crowd the same places.
inline uint64_t HashKey(uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    k *= 0xC4CEB9FE1A85EC53ull;
    return k ^ (k >> 33);
}
inline uint64_t HashKey(unsigned __int128 k) {
    // Zero hashes to zero, so the added constant keeps an empty high half from leaving the low
    // half unmixed by this step.
    uint64_t hi = static_cast<uint64_t>(k >> 64) + static_cast<uint64_t>(0x9E3779B97F4A7C15ull);
    return HashKey(static_cast<uint64_t>(static_cast<uint64_t>(k) ^ HashKey(hi)));
}

// Open addressing: key → index into the node list. Key and index share a slot, so a probe touches one line.
template <class Key>
class Visited {
public:
    // The capacity must be a power of two, because the mask stands in for a remainder when a probe
    // wraps around.
    explicit Visited(size_t capacityPow2) : slots_(capacityPow2), mask_(capacityPow2 - 1) {}
    // The index stored for `k`, or inserts `value` and returns UINT32_MAX.
    uint32_t FindOrInsert(Key k, uint32_t value) {
        // Doubling once more than half the slots are taken keeps free slots in the table, and a
        // free slot is what ends the probe for an absent key.
        if (size_ * 2 > slots_.size()) Grow();
        for (size_t h = static_cast<size_t>(HashKey(k)) & mask_;; h = (h + 1) & mask_) {
            Slot& s = slots_[h];
            // UINT32_MAX marks a free slot, so it can never be stored as a node index.
            if (s.idx == UINT32_MAX) {
                s.key = k;
                s.idx = value;
                ++size_;
                return UINT32_MAX;
            }
            if (s.key == k) return s.idx;
        }
    }

private:
    struct Slot {
        Key key{};
        uint32_t idx = UINT32_MAX;
    };
    void Grow() {
        Visited bigger(slots_.size() * 2);
        for (const Slot& s : slots_)
            if (s.idx != UINT32_MAX) bigger.FindOrInsert(s.key, s.idx);
        *this = std::move(bigger);
    }
    std::vector<Slot> slots_;
    size_t mask_;
    size_t size_ = 0;
};

// Marks an order in which an opening that is still needed lies in no other movable slot. It fits
// the one byte a node keeps for it and lies above the 200 drags that Solve allows at most.
constexpr int NO_WAY = 255;

// A lower bound on the drags from an order to an end state. A drag changes at most three slots, moves the
// held tile at most two cells (king's distance) and all tiles together at most four.
struct Estimate {
    const BoardModel& board;
    const Kinds& kinds;
    const std::vector<EndState>& ends;       // empty: no bound (plain breadth first, goal by trace)
    std::vector<std::vector<int>> distance;  // king's distance between slots

    Estimate(const BoardModel& b, const Kinds& k, const std::vector<EndState>& e)
        : board(b), kinds(k), ends(e) {
        size_t n = b.slots.size();
        distance.assign(n, std::vector<int>(n, 0));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                distance[i][j] =
                    std::max(std::abs(b.slots[i].x - b.slots[j].x), std::abs(b.slots[i].z - b.slots[j].z));
    }
    // `kindAt` holds each slot's kind.
    int operator()(const std::vector<int>& kindAt) const {
        if (ends.empty()) return 0;
        int best = NO_WAY;
        for (const EndState& e : ends) {
            int wrong = 0, sum = 0, far = 0;
            for (size_t i = 0; i < e.slots.size() && far < NO_WAY; ++i) {
                const size_t s = static_cast<size_t>(e.slots[i]);
                const int want = e.openings[i];
                if (kinds.openings[static_cast<size_t>(kindAt[s])] == want) continue;
                ++wrong;
                int d = NO_WAY;
                // Takes the nearest movable tile with the wanted opening. Two slots may both count
                // the same tile, which can only make the sum smaller, so the result stays a lower
                // bound.
                for (size_t t = 0; t < kindAt.size(); ++t)
                    if (t != s && board.movable[t] && kinds.openings[static_cast<size_t>(kindAt[t])] == want)
                        d = std::min(d, distance[s][t]);
                sum += d;
                far = std::max(far, d);
            }
            if (far >= NO_WAY) continue;
            // Each limit is divided by the most one drag can do and rounded up. Four wrong slots
            // at distances 3, 3, 2 and 1 give 6/3 = 2, 12/4 = 3 and 4/2 = 2, so 3 drags. The
            // smallest value over the end states is kept, and it is 0 only when one of them is
            // already met.
            best = std::min(best, std::max({(wrong + 2) / 3, (sum + 3) / 4, (far + 1) / 2}));
        }
        return best;
    }
};

// Best first (A*) from `order` to the first order at an end state; with no end states to aim at, breadth
// first to the first order whose trace reaches the goal.
template <class Key>
SolveResult Search(const BoardModel& board, const Kinds& kinds, const std::vector<EndState>& ends,
                   const std::vector<int>& order, int maxDepth, size_t maxStates) {
    SolveResult r;
    Packer<Key> pk(board, kinds, order);
    Estimate estimate(board, kinds, ends);
    struct Node {
        Key key;
        uint32_t parent;
        uint16_t move;
        uint8_t g, h;
    };
    std::vector<int> kindAt(board.slots.size());
    auto decode = [&](Key k) {
        for (size_t s = 0; s < kindAt.size(); ++s) kindAt[s] = pk.KindAt(k, s);
    };
    // Without end states the goal is a trace that reaches the goal (every kind keeps its openings then).
    auto traced = [&](Key k) {
        Cell cur = board.start;
        DIRECTION dir = board.startDir;
        for (size_t step = 0; dir != DIRECTION::NONE && step <= board.tiles.size() * 4; ++step) {
            Engine::Vec3 v = DirectionVector(dir);
            Cell next{cur.x + static_cast<int>(v.x), cur.z + static_cast<int>(v.z)};
            if (next == board.goal) return true;
            int s = board.SlotAt(next);
            if (s < 0) return false;
            dir = ExitDir(kinds.openings[static_cast<size_t>(pk.KindAt(k, static_cast<size_t>(s)))], dir);
            cur = next;
        }
        return false;
    };
    auto atGoal = [&](const Node& n) { return ends.empty() ? traced(n.key) : n.h == 0; };
    const auto& moves = board.Moves();
    std::vector<Node> nodes;
    nodes.reserve(std::min<size_t>(maxStates, 1 << 20));
    Visited<Key> seen(1 << 16);
    // One bucket for each value of g + h. A node whose sum lies past the last bucket is remembered
    // but not queued.
    std::vector<std::vector<uint32_t>> open(static_cast<size_t>(maxDepth) + 2);
    Key start = pk.Pack(kinds, order);
    decode(start);
    int h0 = estimate(kindAt);
    r.explored = 1;
    // This also stops a start marked NO_WAY, since 255 is above the depth limit.
    if (h0 > maxDepth) return r;
    nodes.push_back({start, UINT32_MAX, 0, 0, static_cast<uint8_t>(h0)});
    seen.FindOrInsert(start, 0);
    open[static_cast<size_t>(h0)].push_back(0);
    for (size_t f = static_cast<size_t>(h0); f < open.size(); ++f) {
        while (!open[f].empty()) {
            const uint32_t at = open[f].back();
            open[f].pop_back();
            // A copy, not a reference: adding nodes below may move the whole list in memory.
            const Node cur = nodes[at];
            if (static_cast<size_t>(cur.g) + cur.h != f) continue;  // reached again by a shorter way
            if (atGoal(cur)) {
                r.found = true;
                r.moves = cur.g;
                // The parents lead from the winning node back to the start, so the drags come out
                // last first and are reversed.
                for (uint32_t i = at; nodes[i].parent != UINT32_MAX; i = nodes[i].parent)
                    r.path.push_back(moves[nodes[i].move]);
                std::reverse(r.path.begin(), r.path.end());
                r.explored = nodes.size();
                return r;
            }
            if (cur.g >= maxDepth) continue;
            for (size_t m = 0; m < moves.size(); ++m) {
                const Move& mv = moves[m];
                int ka = pk.KindAt(cur.key, static_cast<size_t>(mv.held));
                int kc = pk.KindAt(cur.key, static_cast<size_t>(mv.to));
                bool pick = mv.via < 0 ? kinds.pickable[static_cast<size_t>(ka)] ||
                                             kinds.pickable[static_cast<size_t>(kc)]
                                       : kinds.pickable[static_cast<size_t>(ka)];
                if (!pick) continue;
                Key next = pk.Apply(cur.key, mv);
                // Trading tiles of one kind leaves the key as it was, so there is no new order to
                // visit.
                if (next == cur.key) continue;
                const uint8_t g = static_cast<uint8_t>(cur.g + 1);
                // The index stored for a new key is that of the node pushed a few lines down, so
                // nothing may be added to the list in between.
                uint32_t there = seen.FindOrInsert(next, static_cast<uint32_t>(nodes.size()));
                if (there != UINT32_MAX) {
                    Node& old = nodes[there];
                    if (old.g <= g || old.h == NO_WAY) continue;
                    old.g = g, old.parent = at, old.move = static_cast<uint16_t>(m);
                    // The earlier entry stays in its old bucket. Its sum no longer matches the
                    // node, so it is skipped when popped.
                    if (static_cast<size_t>(g) + old.h < open.size()) open[g + old.h].push_back(there);
                    continue;
                }
                decode(next);
                int h = estimate(kindAt);
                nodes.push_back(
                    {next, at, static_cast<uint16_t>(m), g, static_cast<uint8_t>(std::min(h, NO_WAY))});
                if (h < NO_WAY && static_cast<size_t>(g) + h < open.size())
                    open[g + static_cast<size_t>(h)].push_back(static_cast<uint32_t>(nodes.size() - 1));
                // The limit counts stored orders, not expanded ones, so the search can stop here
                // with a winning order still waiting in a bucket.
                if (nodes.size() >= maxStates) {
                    r.tooLarge = true;
                    r.explored = nodes.size();
                    return r;
                }
            }
        }
    }
    r.explored = nodes.size();
    return r;
}

}  // namespace

SolveResult Solve(const BoardModel& board, const std::vector<int>& order, int maxDepth, size_t maxStates) {
    // A mismatched order, an empty board or a negative depth gives the default result: not found,
    // not too large, -1 moves.
    if (order.size() != board.slots.size() || board.slots.empty() || maxDepth < 0) return {};
    // Keeps the drag count within the single byte a node has for it, and below NO_WAY.
    maxDepth = std::min(maxDepth, 200);
    EndStates ends = FindEndStates(board, order, 64);
    if (ends.states.empty() && !ends.more) return {};  // nothing wins
    std::vector<bool> wanted;
    static const std::vector<EndState> none;
    // Openings may be folded together only when the full list of end states is known. With more
    // than 64 of them the list is cut short, so `wanted` stays empty, the kinds keep their
    // openings and the search traces the path instead.
    if (!ends.more) {
        wanted.assign(16, false);
        for (const EndState& e : ends.states)
            for (int o : e.openings) wanted[static_cast<size_t>(o & 15)] = true;
    }
    Kinds kinds(board, wanted, order);
    const std::vector<EndState>& aims = ends.more ? none : ends.states;
    const size_t movable = static_cast<size_t>(std::count(board.movable.begin(), board.movable.end(), true));
    // 16 movable slots with 5 kinds take 16 * 3 = 48 bits and use the narrow key; 25 slots with 25
    // kinds take 125 and need the wide one. Anything above 128 is reported as too large without a
    // search.
    size_t bits = static_cast<size_t>(kinds.BitsPerSlot()) * std::max<size_t>(movable, 1);
    if (bits <= 64) return Search<uint64_t>(board, kinds, aims, order, maxDepth, maxStates);
    if (bits <= 128) return Search<unsigned __int128>(board, kinds, aims, order, maxDepth, maxStates);
    SolveResult r;
    r.tooLarge = true;
    return r;
}

}  // namespace TileMoveGame
