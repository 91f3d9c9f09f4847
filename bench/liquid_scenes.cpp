// The liquid scenes and what each measures. Every scene starts its drops in rows 0.28 apart (a drop is 0.2
// across, so no two start touching) moved by a seeded jitter of up to ±0.04 on each axis, the same on both
// engines. Speeds are read from how far drops actually moved over a step, not from the velocity an engine
// reports; how far the two differ is measured on its own (verr_*).
#include "liquid_scenes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <unordered_map>

namespace LiquidScenes {

namespace {

constexpr float SPACING = 0.28f;
constexpr float JITTER = 0.04f;
constexpr float WALL = 0.5f;  // thickness of every wall and floor
// Below this RMS speed (m/s) a pool counts as at rest.
constexpr double REST_SPEED = 0.005;

int Steps(double seconds) {
    return static_cast<int>(std::lround(seconds / STEP));
}

// A small fixed generator, so that the starts are the same on every standard library.
class Jitter {
public:
    explicit Jitter(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        const double unit = static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53);
        return static_cast<float>((2.0 * unit - 1.0) * JITTER);
    }

private:
    uint64_t state_;
};

// What a scene is run with. Each scene jitters its starts from a seed of its own, moved by the run's seed
// (1 gives the table's figures).
struct Setup {
    int drops;
    bool quick;
    uint32_t seed;
    uint64_t Seed(uint64_t scene) const { return scene + (static_cast<uint64_t>(seed) - 1) * 0x10000; }
};

// `count` drops in rows of `perRow`, the first centred at (x0, y0), rows going up (`rowStep` > 0) or down.
// Returns the highest starting centre.
float AddRows(Engine& e, Jitter& jitter, int count, float x0, int perRow, float y0, float rowStep) {
    float top = -1.0e9f;
    for (int i = 0; i < count; ++i) {
        const float x = x0 + SPACING * static_cast<float>(i % perRow) + jitter.Next();
        const float y = y0 + rowStep * static_cast<float>(i / perRow) + jitter.Next();
        e.AddDrop({x, y}, {0, 0});
        top = std::max(top, y);
    }
    return top;
}

int PerRow(float width) {
    return std::max(1, static_cast<int>((width + 1.0e-4f) / SPACING));
}

float RowsHeight(int count, int perRow) {
    return SPACING * static_cast<float>((count + perRow - 1) / perRow);
}

// A tank of inner width right - left and walls `height` tall standing on a floor whose top is y = 0.
void AddTank(Engine& e, float left, float right, float height) {
    e.AddWall({(left + right) / 2, -WALL / 2}, {right - left + 2 * WALL, WALL});
    e.AddWall({left - WALL / 2, height / 2}, {WALL, height});
    e.AddWall({right + WALL / 2, height / 2}, {WALL, height});
}

std::string Num(double v) {
    if (!std::isfinite(v)) return "nan";
    char text[32];
    std::snprintf(text, sizeof text, std::fabs(v) >= 1000.0 ? "%.0f" : "%.3g", v);
    return text;
}

std::string Int(long v) {
    return std::to_string(v);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Steps an engine, timing each step and measuring how its drops moved.
class Run {
public:
    explicit Run(Engine& e) : e_(e) {}

    void Step() {
        const int n = e_.DropCount();
        before_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) before_[static_cast<size_t>(i)] = e_.Position(i);
        const auto t0 = std::chrono::steady_clock::now();
        e_.Step();
        cost_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        speeds_.assign(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            const b2Vec2 moved = e_.Position(i) - before_[static_cast<size_t>(i)];
            const b2Vec2 off = STEP * e_.Velocity(i) - moved;
            const double err = std::hypot(off.x, off.y);
            velocityErrorMax_ = std::max(velocityErrorMax_, err);
            velocityErrorSquares_ += err * err;
            ++velocitySamples_;
            const double speed = std::hypot(moved.x, moved.y) / STEP;
            speeds_[static_cast<size_t>(i)] = speed;
            topSpeed_ = std::max(topSpeed_, speed);
            topUp_ = std::max(topUp_, static_cast<double>(moved.y) / STEP);
        }
        ++steps_;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) Step();
    }
    double Time() const { return steps_ * static_cast<double>(STEP); }
    // RMS of the drops' speeds over the last step.
    double RmsSpeed() const {
        if (speeds_.empty()) return 0;
        double sum = 0;
        for (double s : speeds_) sum += s * s;
        return std::sqrt(sum / static_cast<double>(speeds_.size()));
    }
    // The columns every scene has.
    void Finish(Row& row) const {
        row.cells["p50_ms"] = Num(Percentile(cost_, 0.50));
        row.cells["p99_ms"] = Num(Percentile(cost_, 0.99));
        row.cells["mean_ms"] =
            Num(cost_.empty() ? 0 : std::accumulate(cost_.begin(), cost_.end(), 0.0) / cost_.size());
        row.cells["top_speed"] = Num(topSpeed_);
        row.cells["top_up"] = Num(topUp_);
        row.cells["verr_max"] = Num(velocityErrorMax_);
        row.cells["verr_rms"] =
            Num(velocitySamples_ ? std::sqrt(velocityErrorSquares_ / velocitySamples_) : 0.0);
    }

private:
    Engine& e_;
    std::vector<b2Vec2> before_;
    std::vector<double> cost_, speeds_;
    double velocityErrorMax_ = 0, velocityErrorSquares_ = 0, topSpeed_ = 0, topUp_ = 0;
    long velocitySamples_ = 0;
    int steps_ = 0;
};

// Calls fn(i, j, distance) once for each pair of drops whose centres are within `reach`.
template <class F>
void ForEachPair(const Engine& e, float reach, F&& fn) {
    auto cellOf = [&](b2Vec2 p) {
        return std::pair<int64_t, int64_t>(static_cast<int64_t>(std::floor(p.x / reach)),
                                           static_cast<int64_t>(std::floor(p.y / reach)));
    };
    auto key = [](int64_t x, int64_t y) {
        return static_cast<uint64_t>(x) * 0x100000001B3ull ^ static_cast<uint64_t>(y);
    };
    std::unordered_map<uint64_t, std::vector<int>> grid;
    for (int i = 0; i < e.DropCount(); ++i) {
        const auto [cx, cy] = cellOf(e.Position(i));
        grid[key(cx, cy)].push_back(i);
    }
    for (int i = 0; i < e.DropCount(); ++i) {
        const b2Vec2 p = e.Position(i);
        const auto [cx, cy] = cellOf(p);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = grid.find(key(cx + dx, cy + dy));
                if (it == grid.end()) continue;
                for (int j : it->second) {
                    const float d = b2Distance(p, e.Position(j));
                    if (j > i && d <= reach) fn(i, j, d);
                }
            }
        }
    }
}

// How much touching drops overlap, as parts of a diameter: (mean over the touching pairs, deepest).
std::pair<double, double> Overlap(const Engine& e) {
    double sum = 0, deepest = 0;
    long pairs = 0;
    ForEachPair(e, 2 * DROP_RADIUS, [&](int, int, float d) {
        const double depth = (2 * DROP_RADIUS - d) / (2 * DROP_RADIUS);
        sum += depth;
        deepest = std::max(deepest, depth);
        ++pairs;
    });
    return {pairs ? sum / pairs : 0.0, deepest};
}

// ---- Jittered tank: the pour from rows and the settling, timed --------------------------------------------

void Tank(Engine& e, const Setup& setup, Row& row) {
    const int drops = setup.drops;
    const float half = 6.0f;
    const int perRow = PerRow(2 * half);
    AddTank(e, -half, half, std::max(4.0f, RowsHeight(drops, perRow) + 1.5f));
    e.AddWall({0, 0.5f}, {2 * half, 1.0f}, true);  // a trigger at the bottom, as a level's dead zone
    Jitter jitter(setup.Seed(1));
    AddRows(e, jitter, drops, -half + SPACING / 2, perRow, SPACING / 2 + 0.02f, SPACING);
    Run run(e);
    run.Steps(Steps(setup.quick ? 2.0 : 6.0));
    const auto [mean, deepest] = Overlap(e);
    row.cells["overlap"] = Num(mean);
    row.cells["overlap_max"] = Num(deepest);
    run.Finish(row);
}

// ---- Collapsing column: a dam break, and how flat the pool is after it ------------------------------------

// The surface across a pool: the width cut into columns half a unit wide, each column's surface the top of
// its highest drop (the floor where it holds none).
constexpr float SURFACE_BIN = 0.5f;

std::vector<double> Surface(const Engine& e, float left, float right) {
    const float bin = SURFACE_BIN;
    const int bins = std::max(1, static_cast<int>(std::lround((right - left) / bin)));
    std::vector<double> top(static_cast<size_t>(bins), 0.0);
    for (int i = 0; i < e.DropCount(); ++i) {
        const b2Vec2 p = e.Position(i);
        const int k = static_cast<int>(std::floor((p.x - left) / bin));
        if (k < 0 || k >= bins || p.y < 0) continue;
        top[static_cast<size_t>(k)] =
            std::max(top[static_cast<size_t>(k)], static_cast<double>(p.y + DROP_RADIUS));
    }
    return top;
}

// Highest minus lowest surface across the pool.
double SurfaceSpan(const Engine& e, float left, float right) {
    const std::vector<double> top = Surface(e, left, right);
    const auto [low, high] = std::minmax_element(top.begin(), top.end());
    return *high - *low;
}

void Column(Engine& e, const Setup& setup, Row& row) {
    const int drops = setup.drops;
    const float left = -10.0f, right = 10.0f, columnWidth = 4.0f;
    const int perRow = PerRow(columnWidth);
    const float height = std::max(12.0f, RowsHeight(drops, perRow) + 2.0f);
    AddTank(e, left, right, height);
    const int holder = e.AddWall({left + columnWidth + WALL / 2, height / 2}, {WALL, height});
    Jitter jitter(setup.Seed(2));
    AddRows(e, jitter, drops, left + SPACING / 2, perRow, SPACING / 2 + 0.02f, SPACING);
    Run run(e);
    run.Steps(Steps(3.0));  // the column settles behind its wall
    e.RemoveWall(holder);
    int done = 0;
    std::vector<std::pair<double, double>> spans;
    for (int second = 1; second <= 60; ++second) {
        run.Steps(Steps(second) - done);
        done = Steps(second);
        spans.emplace_back(second, SurfaceSpan(e, left, right));
        if (second == 5 || second == 30 || second == 60) {
            row.cells["span" + std::to_string(second)] = Num(spans.back().second);
        }
    }
    row.series.emplace_back("span", std::move(spans));
    std::vector<std::pair<double, double>> surface;  // (x of the column's middle, its surface) at the end
    const std::vector<double> top = Surface(e, left, right);
    for (size_t k = 0; k < top.size(); ++k) surface.emplace_back(left + SURFACE_BIN * (k + 0.5), top[k]);
    row.series.emplace_back("surface", std::move(surface));
    run.Finish(row);
}

// ---- Tall pour: a block of drops falling from up to 80 units into a tank, or onto a slit floor ------------

constexpr float POUR_HALF = 8.0f, POUR_WALLS = 20.0f, POUR_TOP = 80.0f;
constexpr int POUR_ROW = 32;

void AddPourBlock(Engine& e, int drops, uint64_t seed) {
    Jitter jitter(seed);
    AddRows(e, jitter, drops, -SPACING * POUR_ROW / 2 + SPACING / 2, POUR_ROW, POUR_TOP - SPACING / 2,
            -SPACING);
}

void Pour(Engine& e, const Setup& setup, Row& row) {
    const int drops = setup.drops;
    AddTank(e, -POUR_HALF, POUR_HALF, POUR_WALLS);
    AddPourBlock(e, drops, setup.Seed(3));
    // A drop that has been inside the tank and is later above its walls was thrown out of the pool.
    std::vector<char> entered(static_cast<size_t>(drops), 0), thrown(static_cast<size_t>(drops), 0);
    Run run(e);
    for (int s = Steps(10.0); s > 0; --s) {
        run.Step();
        for (int i = 0; i < drops; ++i) {
            const b2Vec2 p = e.Position(i);
            const size_t k = static_cast<size_t>(i);
            if (p.y > POUR_WALLS) {
                thrown[k] |= entered[k];
            } else if (std::fabs(p.x) < POUR_HALF && p.y > 0) {
                entered[k] = 1;
            }
        }
    }
    long out = 0;
    for (int i = 0; i < drops; ++i) {
        const b2Vec2 p = e.Position(i);
        out += std::fabs(p.x) > POUR_HALF || p.y < 0;
    }
    row.cells["above"] = Int(std::count(thrown.begin(), thrown.end(), 1));
    row.cells["out"] = Int(out);
    run.Finish(row);
}

void Slit(Engine& e, const Setup& setup, Row& row) {
    const int drops = setup.drops;
    const float slit = 0.1f, reach = POUR_HALF + WALL;
    e.AddWall({-(reach + slit / 2) / 2, -WALL / 2}, {reach - slit / 2, WALL});
    e.AddWall({(reach + slit / 2) / 2, -WALL / 2}, {reach - slit / 2, WALL});
    e.AddWall({-POUR_HALF - WALL / 2, POUR_WALLS / 2}, {WALL, POUR_WALLS});
    e.AddWall({POUR_HALF + WALL / 2, POUR_WALLS / 2}, {WALL, POUR_WALLS});
    e.AddWall({0, -10.0f - WALL / 2}, {4 * POUR_HALF, WALL});  // catches what gets through
    AddPourBlock(e, drops, setup.Seed(4));
    // A drop got through when it is seen just under the slit (a drop thrown over the walls falls far from
    // it).
    std::vector<char> through(static_cast<size_t>(drops), 0);
    Run run(e);
    for (int s = Steps(10.0); s > 0; --s) {
        run.Step();
        for (int i = 0; i < drops; ++i) {
            const b2Vec2 p = e.Position(i);
            through[static_cast<size_t>(i)] |= p.y < -WALL && p.y > -WALL - 2.0f && std::fabs(p.x) < 1.0f;
        }
    }
    row.cells["under"] = Int(std::count(through.begin(), through.end(), 1));
    run.Finish(row);
}

// ---- Pool behind a gate: coming to rest, leaking under it, flowing once it is gone ------------------------

void Gate(Engine& e, const Setup& setup, Row& row) {
    const int drops = setup.drops;
    const float half = 6.0f, gateHalf = 0.2f, gap = 0.1f;
    const int perRow = PerRow(half - gateHalf);
    const float height = std::max(14.0f, RowsHeight(drops, perRow) + 2.0f);
    AddTank(e, -half, half, height);
    const int gate = e.AddWall({0, gap + (height - gap) / 2}, {2 * gateHalf, height - gap});
    Jitter jitter(setup.Seed(5));
    const float top = AddRows(e, jitter, drops, -half + SPACING / 2, perRow, SPACING / 2 + 0.02f, SPACING);
    // Every drop starts at rest, so by the time the highest would take to fall freely to the floor each has
    // landed on something.
    const double landed = std::sqrt(2.0 * (top - DROP_RADIUS) / GRAVITY);
    Run run(e);
    std::vector<std::pair<double, double>> rms;  // (time, RMS speed)
    for (int s = Steps(10.0); s > 0; --s) {
        run.Step();
        rms.emplace_back(run.Time(), run.RmsSpeed());
    }
    // At rest from the step after the last one at or above the rest speed, if that is before the end.
    double restAt = landed;
    bool rests = true;
    for (const auto& [t, v] : rms) {
        if (t >= landed && v >= REST_SPEED) restAt = t;
    }
    if (rms.back().second >= REST_SPEED) rests = false;
    auto rmsAt = [&](double t) {
        for (const auto& [at, v] : rms) {
            if (at >= t - 1.0e-6) return v;
        }
        return rms.back().second;
    };
    std::vector<std::pair<double, double>> trace;
    for (size_t k = Steps(0.5) - 1; k < rms.size(); k += Steps(0.5)) trace.push_back(rms[k]);
    row.series.emplace_back("rms", std::move(trace));
    row.cells["land_s"] = Num(landed);
    row.cells["rest_s"] = rests ? Num(restAt - landed) : "never";
    row.cells["rms5"] = Num(rmsAt(landed + 5.0));
    row.cells["rms_end"] = Num(rms.back().second);
    long asleep = 0, leaked = 0;
    for (int i = 0; i < drops; ++i) {
        asleep += !e.Awake(i);
        leaked += e.Position(i).x > gateHalf;
    }
    row.cells["asleep"] = Int(asleep);
    row.cells["leaked"] = Int(leaked);
    e.RemoveWall(gate);
    run.Steps(Steps(3.0));
    long flowed = 0;
    for (int i = 0; i < drops; ++i) flowed += e.Position(i).x > gateHalf;
    row.cells["flowed"] = Int(flowed);
    run.Finish(row);
}

// ---- Stream on open ground: does the water end as one pool? -----------------------------------------------

// Groups of drops linked by centres within 2.2 radii: (number of groups, x extent of the largest).
std::pair<int, double> Pools(const Engine& e) {
    const int n = e.DropCount();
    std::vector<int> parent(static_cast<size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[static_cast<size_t>(i)] != i) {
            parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
            i = parent[static_cast<size_t>(i)];
        }
        return i;
    };
    ForEachPair(e, 2.2f * DROP_RADIUS,
                [&](int i, int j, float) { parent[static_cast<size_t>(find(i))] = find(j); });
    std::unordered_map<int, std::vector<int>> groups;
    for (int i = 0; i < n; ++i) groups[find(i)].push_back(i);
    const std::vector<int>* largest = nullptr;
    for (const auto& [root, members] : groups) {
        if (!largest || members.size() > largest->size()) largest = &members;
    }
    double low = 0, high = 0;
    if (largest) {
        low = high = e.Position(largest->front()).x;
        for (int i : *largest) {
            low = std::min(low, static_cast<double>(e.Position(i).x));
            high = std::max(high, static_cast<double>(e.Position(i).x));
        }
    }
    return {static_cast<int>(groups.size()), high - low};
}

void Stream(Engine& e, const Setup& setup, Row& row) {
    const int drops = setup.drops;
    const float half = 20.0f;
    e.AddWall({0, -WALL / 2}, {2 * half, WALL});
    // Walls at the far ends, 20 units from the nozzle each way, keep drops that run that far on the
    // ground (frictionless drops jump a low curb).
    e.AddWall({-half - WALL / 2, 2.0f}, {WALL, 4.0f});
    e.AddWall({half + WALL / 2, 2.0f}, {WALL, 4.0f});
    // Four drops every other step from a nozzle two units up, at 7 m/s: each group clears the one before.
    Jitter jitter(setup.Seed(6));
    Run run(e);
    int poured = 0;
    while (poured < drops) {
        for (int k = 0; k < 4 && poured < drops; ++k, ++poured) {
            const float x = SPACING * (static_cast<float>(k) - 1.5f) + jitter.Next();
            e.AddDrop({x, 2.0f + jitter.Next()}, {0, -7.0f});
        }
        run.Steps(2);
    }
    run.Steps(Steps(10.0));
    const auto [pools, spread] = Pools(e);
    row.cells["pools"] = Int(pools);
    row.cells["spread"] = Num(spread);
    run.Finish(row);
}

using SceneFn = void (*)(Engine&, const Setup&, Row&);

const std::map<std::string, SceneFn>& SceneFunctions() {
    static const std::map<std::string, SceneFn> scenes = {
        {"tank", Tank}, {"column", Column}, {"pour", Pour},
        {"slit", Slit}, {"gate", Gate},     {"stream", Stream},
    };
    return scenes;
}

}  // namespace

const std::vector<std::string>& Columns() {
    // clang-format off
    static const std::vector<std::string> columns = {
        "p50_ms", "p99_ms", "mean_ms",                  // every scene
        "exp_p99", "exp_mean", "overlap", "overlap_max",  // tank
        "span5", "span30", "span60",                    // column
        "above", "out", "under",                        // pour, slit
        "top_speed", "top_up",                          // every scene
        "land_s", "rest_s", "rms5", "rms_end", "asleep", "leaked", "flowed",  // gate
        "pools", "spread",                              // stream
        "verr_max", "verr_rms",                         // every scene
    };
    // clang-format on
    return columns;
}

const std::vector<SceneInfo>& Scenes() {
    static const std::vector<SceneInfo> scenes = {
        {"tank", {200, 400, 800, 1600, 3200, 6400}, {200, 400}},
        {"column", {1600}, {200}},
        {"pour", {3200, 6400}, {400}},
        {"slit", {6400}, {400}},
        {"gate", {800}, {200}},
        {"stream", {800}, {100}},
    };
    return scenes;
}

bool RunScene(const std::string& scene, int drops, EngineKind kind, LiquidModel model, bool quick,
              uint32_t seed, Row* row) {
    const auto it = SceneFunctions().find(scene);
    if (it == SceneFunctions().end() || drops <= 0) return false;
    row->scene = scene;
    row->engine = EngineName(kind, model);
    row->drops = std::to_string(drops);
    row->cells.clear();
    auto engine = MakeEngine(kind, model);
    it->second(*engine, Setup{drops, quick, seed}, *row);
    return true;
}

Row GrowthRow(const std::vector<Row>& tankRows, const std::string& engine) {
    Row row{"tank", engine, "fit", {}, {}};
    for (const char* column : {"p99_ms", "mean_ms"}) {
        std::vector<std::pair<double, double>> points;  // (log drops, log cost)
        for (const Row& r : tankRows) {
            const auto cell = r.cells.find(column);
            if (r.engine != engine || cell == r.cells.end()) continue;
            const double cost = std::atof(cell->second.c_str());
            if (cost > 0) points.emplace_back(std::log(std::atof(r.drops.c_str())), std::log(cost));
        }
        if (points.size() < 2) continue;
        double mx = 0, my = 0;
        for (const auto& [x, y] : points) mx += x, my += y;
        mx /= points.size(), my /= points.size();
        double sxy = 0, sxx = 0;
        for (const auto& [x, y] : points) sxy += (x - mx) * (y - my), sxx += (x - mx) * (x - mx);
        row.cells[std::string("exp_") + (column == std::string("p99_ms") ? "p99" : "mean")] =
            Num(sxx > 0 ? sxy / sxx : 0);
    }
    return row;
}

}  // namespace LiquidScenes
