/*
 * Turns a live level into a grid model and searches it for the fewest swaps. FromGame fills a
 * BoardModel and calls Prepare, which derives the grid and the swap pairs that the path trace and
 * both searches read. Solve and Reach reduce tiles to kinds and pack a whole order into one
 * integer key, 64 or 128 bits wide as the board needs. Search then goes breadth first from one
 * order and keeps parent links to rebuild the moves, while Meet grows two searches toward each
 * other and keeps only depths.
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

// Rounds to the nearest cell instead of cutting off, so a position of 1.999 lands in cell 2. How
// far a tile may lie from its cell is for the caller to check.
Cell CellOf(const Engine::Vec3& p, float ox, float oz) {
    return {static_cast<int>(std::lround(p.x - ox)), static_cast<int>(std::lround(p.z - oz))};
}

Cell Step(Cell c, DIRECTION d) {
    Engine::Vec3 v = DirectionVector(d);
    return {c.x + static_cast<int>(v.x), c.z + static_cast<int>(v.z)};
}

}  // namespace

// Builds the model in a local and moves it to `out` only at the end, so a failure leaves `out`
// untouched. Tile i and slot i come from the same pass, so the order 0, 1, 2… is the board as it
// stood when read.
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
    // Only the fraction of the first home matters: a home at x = 2.5 gives ox = 0.5, and a tile at
    // 3.5 then falls in cell 3.
    float ox = o.x - std::floor(o.x), oz = o.z - std::floor(o.z);
    const int ground = Engine::Layers::NameToLayer("Ground");
    for (const auto& ref : game.Tiles()) {
        const BlockItem* t = ref.get();
        if (!t) return fail("a tile went away");
        Engine::Vec3 p = t->DefaultPosition();
        Cell c = CellOf(p, ox, oz);
        // With ox = 0.5, a tile at x = 3.2 rounds to cell 3 but lies 0.3 away from it, so the
        // level is refused.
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
    // 25 tiles make at most 25 kinds, which take 5 bits a slot: 125 bits, just within the 128-bit
    // key.
    if (m.slots.size() > 25) return fail("the board has more than 25 tiles, more than the search packs");
    m.Prepare();
    for (size_t i = 0; i < m.slots.size(); ++i)
        for (size_t j = i + 1; j < m.slots.size(); ++j)
            if (m.slots[i] == m.slots[j]) return fail("two tiles share a home");
    *out = std::move(m);
    return true;
}

// Needs `slots` and `movable` filled to the same length, and must run again when either changes.
// The grid covers just the box around the slots, row by row along x. Slots (2,1) and (4,3) give a
// 3 by 3 grid, where (4,3) has index (3 − 1) * 3 + (4 − 2) = 8.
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
        grid_[static_cast<size_t>((slots[i].z - minZ_) * width_ + (slots[i].x - minX_))] = static_cast<int>(i);
    neighbours_.clear();
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j) {
            int dx = std::abs(slots[i].x - slots[j].x), dz = std::abs(slots[i].z - slots[j].z);
            // A distance of exactly 1 leaves out diagonals, and j > i lists each pair once.
            if (movable[i] && movable[j] && dx + dz == 1)
                neighbours_.emplace_back(static_cast<int>(i), static_cast<int>(j));
        }
}

// The bounds are tested before the index is formed, since an x of −1 would otherwise read the last
// cell of the row before.
int BoardModel::SlotAt(Cell c) const {
    int x = c.x - minX_, z = c.z - minZ_;
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return -1;
    return grid_[static_cast<size_t>(z * width_ + x)];
}

std::vector<int> BoardModel::PathSlots(const std::vector<int>& order) const {
    std::vector<int> path;
    Cell cur = start;
    DIRECTION dir = startDir;
    // What happens next depends only on the cell and the direction, and each tile can be entered
    // in four directions. A path longer than four times the tile count is therefore repeating
    // itself, and the limit ends it.
    for (size_t step = 0; dir != DIRECTION::NONE && step <= tiles.size() * 4; ++step) {
        Cell next = Step(cur, dir);
        if (next == goal) {
            path.push_back(-1);  // the goal
            break;
        }
        int s = SlotAt(next);
        // A gap or the board's edge ends the path without an entry, so only a path that reaches
        // the goal ends in −1.
        if (s < 0) break;
        path.push_back(s);
        dir = ExitDir(tiles[static_cast<size_t>(order[static_cast<size_t>(s)])].openings, dir);
        cur = next;
    }
    return path;
}

bool BoardModel::Solved(const std::vector<int>& order) const {
    std::vector<int> p = PathSlots(order);
    return !p.empty() && p.back() == -1;
}

namespace {

// Board kinds: tiles of equal openings and pickability are interchangeable.
struct Kinds {
    std::vector<int> kindOf;    // by tile ID
    std::vector<int> openings;  // by kind
    std::vector<bool> pickable; // by kind
    // Kinds are numbered in the order they first appear, and a tile joins a kind only if both its
    // openings and its pickability match.
    explicit Kinds(const BoardModel& b) {
        for (const auto& t : b.tiles) {
            int kind = -1;
            for (size_t k = 0; k < openings.size(); ++k)
                if (openings[k] == t.openings && pickable[k] == t.pickable) kind = static_cast<int>(k);
            if (kind < 0) {
                kind = static_cast<int>(openings.size());
                openings.push_back(t.openings);
                pickable.push_back(t.pickable);
            }
            kindOf.push_back(kind);
        }
    }
    // The smallest width that can number every kind, but at least one bit: 4 kinds take 2 bits and
    // 5 kinds take 3.
    int BitsPerSlot() const {
        int bits = 1;
        while ((1u << bits) < openings.size()) ++bits;
        return bits;
    }
};

// Orders packed a few bits a slot, by kind. Key is 64 or 128 bits wide, whichever the board needs.
template <class Key>
struct Packer {
    int bits;
    Key mask;
    size_t slots;
    Packer(int bitsPerSlot, size_t slotCount)
        : bits(bitsPerSlot), mask((static_cast<Key>(1) << bitsPerSlot) - 1), slots(slotCount) {}
    Key Pack(const Kinds& kinds, const std::vector<int>& order) const {
        Key k = 0;
        for (size_t s = 0; s < slots; ++s)
            k |= static_cast<Key>(kinds.kindOf[static_cast<size_t>(order[s])]) << (bits * s);
        return k;
    }
    int KindAt(Key k, size_t s) const { return static_cast<int>((k >> (bits * s)) & mask); }
    // Both values are read before their places are cleared. With 2 bits a slot, the key 0110 holds
    // kind 2 in slot 0 and kind 1 in slot 1; swapping them gives 1001.
    Key Swap(Key k, size_t a, size_t b) const {
        Key ka = (k >> (bits * a)) & mask, kb = (k >> (bits * b)) & mask;
        k &= ~((mask << (bits * a)) | (mask << (bits * b)));
        return k | (kb << (bits * a)) | (ka << (bits * b));
    }
};

// The table uses only the low bits of the hash, so the shifts and multiplications spread the key's
// high bits, which hold the later slots, down into them.
inline uint64_t HashKey(uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    k *= 0xC4CEB9FE1A85EC53ull;
    return k ^ (k >> 33);
}
inline uint64_t HashKey(unsigned __int128 k) {
    uint64_t hi = static_cast<uint64_t>(k >> 64) + static_cast<uint64_t>(0x9E3779B97F4A7C15ull);
    return HashKey(static_cast<uint64_t>(static_cast<uint64_t>(k) ^ HashKey(hi)));
}

// Open addressing: key → index into the node list.
template <class Key>
class Visited {
public:
    // The capacity must be a power of two, because `mask_` stands in for a division remainder.
    // UINT32_MAX in `idx_` marks a free place, so it can't be stored as a value; a key of 0 can't
    // mark one, as it is a real board with kind 0 in every slot.
    explicit Visited(size_t capacityPow2) : keys_(capacityPow2), idx_(capacityPow2, UINT32_MAX), mask_(capacityPow2 - 1) {}
    // The index stored for `k`, or inserts `value` and returns UINT32_MAX.
    uint32_t FindOrInsert(Key k, uint32_t value) {
        size_t h = static_cast<size_t>(HashKey(k)) & mask_;
        for (;;) {
            if (idx_[h] == UINT32_MAX) {
                keys_[h] = k;
                idx_[h] = value;
                ++size_;
                return UINT32_MAX;
            }
            if (keys_[h] == k) return idx_[h];
            h = (h + 1) & mask_;
        }
    }
    // The index stored for `k`, or UINT32_MAX.
    uint32_t Find(Key k) const {
        for (size_t h = static_cast<size_t>(HashKey(k)) & mask_;; h = (h + 1) & mask_) {
            if (idx_[h] == UINT32_MAX) return UINT32_MAX;
            if (keys_[h] == k) return idx_[h];
        }
    }
    size_t size() const { return size_; }
    size_t capacity() const { return keys_.size(); }
    // Entries are inserted anew because their places depend on the mask. Callers grow the table
    // once it is over half full, which also keeps free places for the probing loops to stop at.
    void Grow() {
        Visited bigger(keys_.size() * 2);
        for (size_t i = 0; i < keys_.size(); ++i)
            if (idx_[i] != UINT32_MAX) bigger.FindOrInsert(keys_[i], idx_[i]);
        *this = std::move(bigger);
    }

private:
    std::vector<Key> keys_;
    std::vector<uint32_t> idx_;
    size_t mask_;
    size_t size_ = 0;
};

// Breadth first from `order` to the first solved order.
template <class Key>
SolveResult Search(const BoardModel& board, const Kinds& kinds, const std::vector<int>& order, int maxDepth,
                   size_t maxStates) {
    SolveResult r;
    Packer<Key> pk(kinds.BitsPerSlot(), board.slots.size());
    struct Node {
        Key key;
        uint32_t parent;
        uint16_t move;
        uint16_t depth;
    };
    // The same trace as BoardModel::Solved, read straight from the packed kinds.
    auto accept = [&](Key k) {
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
    std::vector<Node> nodes;
    nodes.reserve(std::min<size_t>(maxStates, 1 << 20));
    Visited<Key> seen(1 << 20);
    Key start = pk.Pack(kinds, order);
    nodes.push_back({start, UINT32_MAX, 0, 0});
    seen.FindOrInsert(start, 0);
    const auto& pairs = board.Neighbours();
    auto finish = [&](uint32_t at) {
        r.found = true;
        r.swaps = nodes[at].depth;
        // Walks the parent links from the solved node back to the start, so the moves come out
        // last first and are then reversed.
        for (uint32_t i = at; nodes[i].parent != UINT32_MAX; i = nodes[i].parent) r.moves.push_back(pairs[nodes[i].move]);
        std::reverse(r.moves.begin(), r.moves.end());
        r.explored = nodes.size();
        return r;
    };
    if (accept(start)) return finish(0);
    // `nodes` is both the queue and the record of parents. Nodes are appended in order of depth,
    // so the first accepted one has the fewest swaps, and the first node at maxDepth means that
    // all the rest are as deep.
    for (size_t head = 0; head < nodes.size(); ++head) {
        // A copy, because push_back below may move the vector's storage.
        const Node cur = nodes[head];
        if (cur.depth >= maxDepth) break;
        for (size_t m = 0; m < pairs.size(); ++m) {
            size_t a = static_cast<size_t>(pairs[m].first), b = static_cast<size_t>(pairs[m].second);
            int ka = pk.KindAt(cur.key, a), kb = pk.KindAt(cur.key, b);
            // Trading equal kinds would give the same key, and a pair with no pickable tile gives
            // the finger nothing to hold.
            if (ka == kb || (!kinds.pickable[static_cast<size_t>(ka)] && !kinds.pickable[static_cast<size_t>(kb)])) continue;
            Key next = pk.Swap(cur.key, a, b);
            if (seen.size() * 2 > seen.capacity()) seen.Grow();
            // The stored index is the place the node takes in the push_back that follows, so the
            // two must stay together.
            if (seen.FindOrInsert(next, static_cast<uint32_t>(nodes.size())) != UINT32_MAX) continue;
            nodes.push_back({next, static_cast<uint32_t>(head), static_cast<uint16_t>(m), static_cast<uint16_t>(cur.depth + 1)});
            if (accept(next)) return finish(static_cast<uint32_t>(nodes.size() - 1));
            if (nodes.size() >= maxStates) {
                r.tooLarge = true;
                r.explored = nodes.size();
                return r;
            }
        }
    }
    r.explored = nodes.size();
    return r;
}

// Fewest swaps between two orders, searched from both ends at once (a swap undoes itself, so the moves are
// the same both ways): each side grows by whole layers, the smaller first, until the sides meet.
template <class Key>
SolveResult Meet(const BoardModel& board, const Kinds& kinds, const std::vector<int>& from, const std::vector<int>& toKinds,
                 int maxDepth, size_t maxStates) {
    SolveResult r;
    Packer<Key> pk(kinds.BitsPerSlot(), board.slots.size());
    Key a = pk.Pack(kinds, from), b = 0;
    for (size_t s = 0; s < toKinds.size(); ++s) b |= static_cast<Key>(toKinds[s]) << (pk.bits * s);
    if (a == b) {
        r.found = true;
        r.swaps = 0;
        return r;
    }
    struct Side {
        Visited<Key> seen{1 << 16};
        std::vector<Key> frontier;
        int depth = 0;
    } sides[2];
    sides[0].frontier = {a};
    sides[0].seen.FindOrInsert(a, 0);
    sides[1].frontier = {b};
    sides[1].seen.FindOrInsert(b, 0);
    const auto& pairs = board.Neighbours();
    // The depths of both sides add up to the swaps already covered, so their sum is what maxDepth
    // limits. An empty frontier means that side has seen every order it can reach without meeting
    // the other.
    while (sides[0].depth + sides[1].depth < maxDepth && !sides[0].frontier.empty() && !sides[1].frontier.empty()) {
        Side& grow = sides[0].frontier.size() <= sides[1].frontier.size() ? sides[0] : sides[1];
        Side& other = &grow == &sides[0] ? sides[1] : sides[0];
        std::vector<Key> next;
        ++grow.depth;
        for (Key k : grow.frontier)
            for (const auto& [sa, sb] : pairs) {
                int ka = pk.KindAt(k, static_cast<size_t>(sa)), kb = pk.KindAt(k, static_cast<size_t>(sb));
                if (ka == kb || (!kinds.pickable[static_cast<size_t>(ka)] && !kinds.pickable[static_cast<size_t>(kb)])) continue;
                Key n = pk.Swap(k, static_cast<size_t>(sa), static_cast<size_t>(sb));
                if (grow.seen.size() * 2 > grow.seen.capacity()) grow.seen.Grow();
                if (grow.seen.FindOrInsert(n, static_cast<uint32_t>(grow.depth)) != UINT32_MAX) continue;
                // The first meeting is already the shortest. With the sides complete to depths 3
                // and 2, a route of 5 swaps or fewer would have met before, so a meeting while
                // growing the first to 4 gives 4 + 2 = 6.
                if (uint32_t there = other.seen.Find(n); there != UINT32_MAX) {
                    r.found = true;
                    r.swaps = grow.depth + static_cast<int>(there);
                    r.explored = sides[0].seen.size() + sides[1].seen.size();
                    return r;
                }
                next.push_back(n);
                if (sides[0].seen.size() + sides[1].seen.size() >= maxStates) {
                    r.tooLarge = true;
                    r.explored = sides[0].seen.size() + sides[1].seen.size();
                    return r;
                }
            }
        grow.frontier = std::move(next);
    }
    r.explored = sides[0].seen.size() + sides[1].seen.size();
    return r;
}

SolveResult Run(const BoardModel& board, const std::vector<int>& order, int maxDepth, size_t maxStates,
                const Kinds& kinds) {
    // An empty board or an order of the wrong length gives the default result, not found with
    // swaps −1. The IDs in the order are used as indices unchecked, so they must be valid tile
    // IDs.
    if (order.size() != board.slots.size() || board.slots.empty()) return {};
    size_t bits = static_cast<size_t>(kinds.BitsPerSlot()) * board.slots.size();
    if (bits <= 64) return Search<uint64_t>(board, kinds, order, maxDepth, maxStates);
    if (bits <= 128) return Search<unsigned __int128>(board, kinds, order, maxDepth, maxStates);
    SolveResult r;
    r.tooLarge = true;
    return r;
}

}  // namespace

SolveResult Solve(const BoardModel& board, const std::vector<int>& order, int maxDepth, size_t maxStates) {
    Kinds kinds(board);
    return Run(board, order, maxDepth, maxStates, kinds);
}

SolveResult Reach(const BoardModel& board, const std::vector<int>& from, const std::vector<int>& to, int maxDepth,
                  size_t maxStates) {
    Kinds kinds(board);
    if (to.size() != board.slots.size() || from.size() != board.slots.size() || board.slots.empty()) return {};
    std::vector<int> target;
    // The target is kept as kinds, so any order with like tiles in the same slots counts as
    // reached.
    for (int id : to) target.push_back(kinds.kindOf[static_cast<size_t>(id)]);
    size_t bits = static_cast<size_t>(kinds.BitsPerSlot()) * board.slots.size();
    if (bits <= 64) return Meet<uint64_t>(board, kinds, from, target, maxDepth, maxStates);
    if (bits <= 128) return Meet<unsigned __int128>(board, kinds, from, target, maxDepth, maxStates);
    SolveResult r;
    r.tooLarge = true;
    return r;
}

}  // namespace TileMoveGame
