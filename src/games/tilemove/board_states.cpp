// The winning end states of a board: every path from the runner to the goal that its tiles can make.
//
// The search walks the path's shape: at each slot it tries each side the path could leave by, keeping for
// the slot the set of openings that enter from the side it came in through and leave by that side (a slot
// the path crosses twice keeps what fits both crossings). Each shape that reaches the goal is then filled
// with tiles the board has, one end state per way of filling it; the tiles left over lie anywhere else,
// which gives the end state's share of all arrangements.
#include <algorithm>
#include <array>
#include <cmath>

#include "games/tilemove/board_solver.h"

namespace TileMoveGame {

namespace {

constexpr DIRECTION SIDES[4] = {DIRECTION::TOP, DIRECTION::BOTTOM, DIRECTION::LEFT, DIRECTION::RIGHT};

int SideIndex(DIRECTION d) {
    switch (d) {
        case DIRECTION::TOP:
            return 0;
        case DIRECTION::BOTTOM:
            return 1;
        case DIRECTION::LEFT:
            return 2;
        default:
            return 3;
    }
}

// For a path travelling `t` into a tile, the set of openings (a bit per value 0…15) that send it on by `e`.
struct ExitTable {
    uint16_t by[4][4] = {};
    ExitTable() {
        for (int t = 0; t < 4; ++t)
            for (int o = 0; o < 16; ++o) {
                DIRECTION e = ExitDir(o, SIDES[t]);
                if (e != DIRECTION::NONE) by[t][SideIndex(e)] |= static_cast<uint16_t>(1u << o);
            }
    }
};

class Finder {
public:
    Finder(const BoardModel& b, const std::vector<int>& order, size_t limit) : board_(b), limit_(limit) {
        const size_t n = b.slots.size();
        allowed_.assign(n, 0);
        for (size_t s = 0; s < n; ++s) {
            int o = b.tiles[static_cast<size_t>(order[s])].openings & 15;
            if (b.movable[s]) {
                ++count_[static_cast<size_t>(o)];
                ++free_;
            } else {
                allowed_[s] = static_cast<uint16_t>(1u << o);  // a fixed tile stays what it is
            }
        }
        for (size_t s = 0; s < n; ++s)
            if (b.movable[s])
                for (int o = 0; o < 16; ++o)
                    if (count_[static_cast<size_t>(o)]) allowed_[s] |= static_cast<uint16_t>(1u << o);
        logAll_ = LogArrangements();
        maxSteps_ = b.tiles.size() * 4;
        budget_ = 20'000'000;
    }

    EndStates Run() {
        Walk(board_.start, board_.startDir, 0);
        out_.winShare = share_;
        return std::move(out_);
    }

private:
    double LogArrangements() const {
        double l = std::lgamma(static_cast<double>(free_) + 1);
        for (int c : count_) l -= std::lgamma(static_cast<double>(c) + 1);
        return l;
    }

    void Walk(Cell cur, DIRECTION travel, size_t steps) {
        if (out_.more || steps > maxSteps_ || --budget_ == 0) {
            if (budget_ == 0) out_.more = true;
            return;
        }
        Engine::Vec3 v = DirectionVector(travel);
        Cell next{cur.x + static_cast<int>(v.x), cur.z + static_cast<int>(v.z)};
        if (next == board_.goal) {
            Fill(0);
            return;
        }
        int s = board_.SlotAt(next);
        if (s < 0) return;
        const size_t slot = static_cast<size_t>(s);
        const uint16_t before = allowed_[slot];
        const bool firstVisit = std::find(path_.begin(), path_.end(), s) == path_.end();
        if (firstVisit) path_.push_back(s);
        for (DIRECTION e : SIDES) {
            uint16_t fit = before & table_.by[SideIndex(travel)][SideIndex(e)];
            if (!fit) continue;
            allowed_[slot] = fit;
            Walk(next, e, steps + 1);
        }
        allowed_[slot] = before;
        if (firstVisit) path_.pop_back();
    }

    // Chooses a tile for each slot of the path in turn; the movable ones come out of the board's stock.
    void Fill(size_t i) {
        if (out_.more) return;
        if (i == path_.size()) {
            if (out_.states.size() >= limit_) {
                out_.more = true;
                return;
            }
            out_.states.push_back({path_, chosen_});
            share_ += std::exp(LogArrangements() - logAll_);
            return;
        }
        const size_t s = static_cast<size_t>(path_[i]);
        for (int o = 0; o < 16; ++o) {
            if (!(allowed_[s] >> o & 1)) continue;
            const bool stock = board_.movable[s];
            if (stock && count_[static_cast<size_t>(o)] == 0) continue;
            if (stock) --count_[static_cast<size_t>(o)], --free_;
            chosen_.push_back(o);
            Fill(i + 1);
            chosen_.pop_back();
            if (stock) ++count_[static_cast<size_t>(o)], ++free_;
        }
    }

    const BoardModel& board_;
    size_t limit_;
    ExitTable table_;
    std::array<int, 16> count_{};  // movable tiles by openings, not yet placed on the path
    int free_ = 0;                 // movable slots not yet filled
    std::vector<uint16_t> allowed_;
    std::vector<int> path_, chosen_;
    double logAll_ = 0, share_ = 0;
    size_t maxSteps_ = 0, budget_ = 0;
    EndStates out_;
};

}  // namespace

EndStates FindEndStates(const BoardModel& board, const std::vector<int>& order, size_t limit) {
    if (order.size() != board.slots.size() || board.slots.empty()) return {};
    return Finder(board, order, limit).Run();
}

}  // namespace TileMoveGame
