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

Cell CellOf(const Engine::Vec3& p, float ox, float oz) {
    return {static_cast<int>(std::lround(p.x - ox)), static_cast<int>(std::lround(p.z - oz))};
}

Cell Step(Cell c, DIRECTION d) {
    Engine::Vec3 v = DirectionVector(d);
    return {c.x + static_cast<int>(v.x), c.z + static_cast<int>(v.z)};
}

}  // namespace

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
    if (m.slots.size() > 25) return fail("the board has more than 25 tiles, more than the search packs");
    m.Prepare();
    for (size_t i = 0; i < m.slots.size(); ++i)
        for (size_t j = i + 1; j < m.slots.size(); ++j)
            if (m.slots[i] == m.slots[j]) return fail("two tiles share a home");
    *out = std::move(m);
    return true;
}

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
            if (movable[i] && movable[j] && dx + dz == 1)
                neighbours_.emplace_back(static_cast<int>(i), static_cast<int>(j));
        }
}

int BoardModel::SlotAt(Cell c) const {
    int x = c.x - minX_, z = c.z - minZ_;
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return -1;
    return grid_[static_cast<size_t>(z * width_ + x)];
}

std::vector<int> BoardModel::PathSlots(const std::vector<int>& order) const {
    std::vector<int> path;
    Cell cur = start;
    DIRECTION dir = startDir;
    for (size_t step = 0; dir != DIRECTION::NONE && step <= tiles.size() * 4; ++step) {
        Cell next = Step(cur, dir);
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
    return !p.empty() && p.back() == -1;
}

namespace {

using Key = unsigned __int128;

// Orders packed five bits a slot, by tile kind (openings and pickability), so that equal kinds coincide.
struct Packer {
    std::vector<int> kindOf;  // by tile ID
    std::vector<int> exemplar;  // a tile ID of each kind
    size_t slots = 0;
    bool ok = true;
    explicit Packer(const BoardModel& b) : slots(b.slots.size()) {
        for (const auto& t : b.tiles) {
            int kind = -1;
            for (size_t k = 0; k < exemplar.size(); ++k) {
                const auto& e = b.tiles[static_cast<size_t>(exemplar[k])];
                if (e.openings == t.openings && e.pickable == t.pickable) kind = static_cast<int>(k);
            }
            if (kind < 0) {
                kind = static_cast<int>(exemplar.size());
                exemplar.push_back(static_cast<int>(&t - b.tiles.data()));
            }
            kindOf.push_back(kind);
        }
        ok = exemplar.size() <= 32 && slots <= 25;
    }
    Key Pack(const std::vector<int>& order) const {
        Key k = 0;
        for (size_t s = 0; s < slots; ++s) k |= static_cast<Key>(kindOf[static_cast<size_t>(order[s])]) << (5 * s);
        return k;
    }
    int KindAt(Key k, size_t s) const { return static_cast<int>((k >> (5 * s)) & 31); }
    // An order of tile IDs with the kinds of `k` (any tile of the right kind in each slot).
    std::vector<int> Unpack(Key k) const {
        std::vector<int> order(slots);
        for (size_t s = 0; s < slots; ++s) order[s] = exemplar[static_cast<size_t>(KindAt(k, s))];
        return order;
    }
    Key Swap(Key k, size_t a, size_t b) const {
        Key ka = (k >> (5 * a)) & 31, kb = (k >> (5 * b)) & 31;
        k &= ~((static_cast<Key>(31) << (5 * a)) | (static_cast<Key>(31) << (5 * b)));
        return k | (kb << (5 * a)) | (ka << (5 * b));
    }
};

// Open addressing: key → index into the node list.
class Visited {
public:
    explicit Visited(size_t capacityPow2) : keys_(capacityPow2), idx_(capacityPow2, UINT32_MAX), mask_(capacityPow2 - 1) {}
    // The index stored for `k`, or inserts `value` and returns UINT32_MAX.
    uint32_t FindOrInsert(Key k, uint32_t value) {
        size_t h = Hash(k) & mask_;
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
    size_t size() const { return size_; }
    size_t capacity() const { return keys_.size(); }
    void Grow() {
        Visited bigger(keys_.size() * 2);
        for (size_t i = 0; i < keys_.size(); ++i)
            if (idx_[i] != UINT32_MAX) bigger.FindOrInsert(keys_[i], idx_[i]);
        *this = std::move(bigger);
    }

private:
    static size_t Hash(Key k) {
        uint64_t lo = static_cast<uint64_t>(k), hi = static_cast<uint64_t>(k >> 64);
        uint64_t h = lo * 0x9E3779B97F4A7C15ull ^ (hi + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(h ^ (h >> 29));
    }
    std::vector<Key> keys_;
    std::vector<uint32_t> idx_;
    size_t mask_;
    size_t size_ = 0;
};

SolveResult Search(const BoardModel& board, const std::vector<int>& order, int maxDepth, size_t maxStates,
                   const std::function<bool(const Packer&, Key)>& accept) {
    SolveResult r;
    Packer pk(board);
    if (!pk.ok || order.size() != board.slots.size()) return r;
    struct Node {
        Key key;
        uint32_t parent;
        uint16_t move;
        uint16_t depth;
    };
    std::vector<Node> nodes;
    nodes.reserve(std::min<size_t>(maxStates, 1 << 20));
    Visited seen(1 << 20);
    Key start = pk.Pack(order);
    nodes.push_back({start, UINT32_MAX, 0, 0});
    seen.FindOrInsert(start, 0);
    const auto& pairs = board.Neighbours();
    auto finish = [&](uint32_t at) {
        r.found = true;
        r.swaps = nodes[at].depth;
        for (uint32_t i = at; nodes[i].parent != UINT32_MAX; i = nodes[i].parent) r.moves.push_back(pairs[nodes[i].move]);
        std::reverse(r.moves.begin(), r.moves.end());
        r.explored = nodes.size();
        return r;
    };
    if (accept(pk, start)) return finish(0);
    for (size_t head = 0; head < nodes.size(); ++head) {
        const Node cur = nodes[head];
        if (cur.depth >= maxDepth) break;
        for (size_t m = 0; m < pairs.size(); ++m) {
            size_t a = static_cast<size_t>(pairs[m].first), b = static_cast<size_t>(pairs[m].second);
            int ka = pk.KindAt(cur.key, a), kb = pk.KindAt(cur.key, b);
            if (ka == kb) continue;
            const auto& ta = board.tiles[static_cast<size_t>(pk.exemplar[static_cast<size_t>(ka)])];
            const auto& tb = board.tiles[static_cast<size_t>(pk.exemplar[static_cast<size_t>(kb)])];
            if (!ta.pickable && !tb.pickable) continue;
            Key next = pk.Swap(cur.key, a, b);
            if (seen.size() * 2 > seen.capacity()) seen.Grow();
            if (seen.FindOrInsert(next, static_cast<uint32_t>(nodes.size())) != UINT32_MAX) continue;
            nodes.push_back({next, static_cast<uint32_t>(head), static_cast<uint16_t>(m), static_cast<uint16_t>(cur.depth + 1)});
            if (accept(pk, next)) return finish(static_cast<uint32_t>(nodes.size() - 1));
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

}  // namespace

SolveResult Solve(const BoardModel& board, const std::vector<int>& order, int maxDepth, size_t maxStates) {
    // The same trace as BoardModel::Solved, read straight from the packed kinds.
    return Search(board, order, maxDepth, maxStates, [&board](const Packer& pk, Key k) {
        Cell cur = board.start;
        DIRECTION dir = board.startDir;
        for (size_t step = 0; dir != DIRECTION::NONE && step <= board.tiles.size() * 4; ++step) {
            Cell next = Step(cur, dir);
            if (next == board.goal) return true;
            int s = board.SlotAt(next);
            if (s < 0) return false;
            int tile = pk.exemplar[static_cast<size_t>(pk.KindAt(k, static_cast<size_t>(s)))];
            dir = ExitDir(board.tiles[static_cast<size_t>(tile)].openings, dir);
            cur = next;
        }
        return false;
    });
}

SolveResult Reach(const BoardModel& board, const std::vector<int>& from, const std::vector<int>& to, int maxDepth,
                  size_t maxStates) {
    Packer pk(board);
    if (!pk.ok || to.size() != board.slots.size()) return {};
    Key target = pk.Pack(to);
    return Search(board, from, maxDepth, maxStates, [target](const Packer&, Key k) { return k == target; });
}

}  // namespace TileMoveGame
