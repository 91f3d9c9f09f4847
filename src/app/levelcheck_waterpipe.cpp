/*
 * Finds out by brute force how a water-pipe level can end: it plays hose-to-inlet joins as
 * scripted drags in the real game and records the result of each try. A first load surveys the
 * hoses, inlets and pipes; single-join plays then show which inlets each hose truly reaches, and
 * those lists bound the full enumeration of assignments and orders. Every play builds its own
 * engine, so nothing carries over from one try to the next, and the passes share only names and
 * copied positions. The counts, the verdict and the graph key are all worked out afterwards from
 * the finished report.
 */
#include "app/levelcheck_waterpipe.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/level_host.h"
#include "games/waterpipe/connector.h"
#include "games/waterpipe/game.h"
#include "games/waterpipe/joint.h"
#include "games/waterpipe/loxo.h"
#include "games/waterpipe/pipe.h"
#include "platform/engine/engine.h"
#include "platform/physics3d/collider.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {

// Only names a path and creates nothing. The process id separates programs running at once, the
// serial number separates calls within one program, and `what` is just a label.
std::string Scratch(const char* what) {
    static int serial = 0;
    return (fs::temp_directory_path() / ("quartet-hosecheck-" + std::string(what) + "-" +
                                         std::to_string(::getpid()) + "-" + std::to_string(++serial)))
        .string();
}

// Names and positions are copied out of the scene, so a survey stays usable after the engine it
// was taken from is gone.
struct Survey {
    struct Hose {
        std::string name;
        Engine::Vec3 end;
    };
    struct Inlet {
        std::string name;
        Engine::Vec3 at;
    };
    std::vector<Hose> hoses;
    std::vector<Inlet> inlets;
};

// Runs `body` on a fresh engine with the level begun; false with a reason when the level does not load.
bool WithLevel(const std::string& assets, const std::string& level,
               const std::function<void(LevelHost&)>& body, std::string* error) {
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    ro.persistentDataPath = Scratch("run");
    bool ok = false;
    {
        // The engine lives in this inner block so that it is gone before its data folder is
        // removed.
        Engine::Runtime runtime(ro);
        Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
        Engine::Screen::SetSize(540, 960);
        LevelHost host;
        std::string why;
        // The level alone: a try needs none of the start-up scene's services, and leaving them out makes the
        // thousands of tries several times quicker.
        if (host.Begin(level, &why)) {
            ok = true;
            body(host);
        }
        // Written only when the level did not load; after a good load the caller's string keeps
        // what it held. The result likewise tells about loading alone, not about how `body` fared.
        if (!ok && error) *error = why;
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
    return ok;
}

// Searches the running engine's scene rather than the host, so it must be called from inside a
// `WithLevel` body.
Survey TakeSurvey(LevelHost&) {
    Survey s;
    int inputPoint = Engine::Layers::NameToLayer("InputPoint");
    for (WaterPipeGame::Loxo* h : Engine::FindObjectsOfType<WaterPipeGame::Loxo>())
        if (h->lastBody) s.hoses.push_back({h->gameObject().name(), h->lastBody->transform().position()});
    for (WaterPipeGame::Connector* c : Engine::FindObjectsOfType<WaterPipeGame::Connector>()) {
        if (c->GetConnectorType() != WaterPipeGame::Connector::TYPE::GENERAL) continue;
        for (Engine::Collider* col : c->gameObject().GetComponentsInChildren<Engine::Collider>())
            if (col->gameObject().layer == inputPoint) {
                s.inlets.push_back({c->gameObject().name(), col->transform().position()});
                break;
            }
    }
    return s;
}

}  // namespace

int HoseCheckReport::Wins() const {
    return static_cast<int>(
        std::count_if(tries.begin(), tries.end(), [](const HoseTry& t) { return t.won; }));
}
// A try that ran out of time is neither a win nor a loss, so wins and losses may add up to less
// than the number of tries.
int HoseCheckReport::Losses() const {
    return static_cast<int>(
        std::count_if(tries.begin(), tries.end(), [](const HoseTry& t) { return t.ended && !t.won; }));
}
std::string HoseCheckReport::GraphKey() const {
    // Colour refinement over the pipes: each round a pipe's label sums up its openings, a hose by the labels
    // of the pipes (and the kinds) of the inlets it reaches, an inlet by the labels of the hoses' pipes.
    std::map<std::string, size_t> pipeOf;
    std::map<std::string, char> kindOf;
    // Openings are looked up by name from here on, so the key relies on names being distinct
    // within a level.
    for (size_t p = 0; p < pipes.size(); ++p)
        for (const auto& o : pipes[p].second) pipeOf[o.name] = p, kindOf[o.name] = o.kind;
    std::vector<std::string> label(pipes.size());
    for (size_t p = 0; p < pipes.size(); ++p) label[p] = pipes[p].first ? "S" : "P";
    // Each round carries knowledge one link further: after the first a pipe's label reflects its
    // direct neighbours, after the fourth pipes up to four links away.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::string> next(pipes.size());
        for (size_t p = 0; p < pipes.size(); ++p) {
            std::vector<std::string> items;
            for (const auto& o : pipes[p].second) {
                std::vector<std::string> links;
                for (size_t h = 0; h < hoses.size(); ++h) {
                    // A hose is matched to its opening by object name. Seen from the hose, a link
                    // holds the inlet's kind and its pipe's label; seen from the inlet, only the
                    // label of the hose's pipe.
                    if (hoses[h] == o.name)
                        for (const auto& in : reachable[h])
                            links.push_back(std::string(1, kindOf[in]) + label[pipeOf[in]]);
                    for (const auto& in : reachable[h])
                        if (in == o.name) links.push_back(label[pipeOf[hoses[h]]]);
                }
                // Sorted so that the order in which the scene lists hoses and inlets leaves no
                // trace in the label.
                std::sort(links.begin(), links.end());
                std::string item(1, o.kind);
                for (const auto& l : links) item += "<" + l + ">";
                items.push_back(item);
            }
            std::sort(items.begin(), items.end());
            // In the first round a source pipe with a goal and a hose that reaches one plain inlet
            // on another pipe gives S[G][H<IP>].
            std::string all = pipes[p].first ? "S" : "P";
            for (const auto& i : items) all += "[" + i + "]";
            char buf[24];
            // Hashing keeps labels short, as the raw text would grow with every round. `std::hash`
            // promises equal results only within one run of the program, so compare keys made in
            // the same run and do not store them.
            std::snprintf(buf, sizeof buf, "%016zx", std::hash<std::string>{}(all));
            next[p] = buf;
        }
        // Replaced all at once, so that each round reads only labels of the round before, whatever
        // the order of the pipes.
        label = next;
    }
    std::sort(label.begin(), label.end());
    std::string key;
    for (const auto& l : label) key += l + ".";
    return key;
}

int HoseCheckReport::WinningEndStates() const {
    std::set<std::vector<std::string>> states;
    for (const HoseTry& t : tries) {
        if (!t.won) continue;
        std::vector<std::string> joins;
        for (const HoseMove& m : t.moves) joins.push_back(m.hose + ">" + m.inlet);
        // Sorting drops the order of play: joining a to 1 and then b to 2, or the other way round,
        // is one end state.
        std::sort(joins.begin(), joins.end());
        states.insert(joins);
    }
    return static_cast<int>(states.size());
}

int HoseCheckReport::FewestWinningMoves() const {
    int best = -1;
    for (const HoseTry& t : tries)
        if (t.won && (best < 0 || static_cast<int>(t.moves.size()) < best))
            best = static_cast<int>(t.moves.size());
    return best;
}

bool HoseCheckReport::ok() const {
    if (!isWaterPipe) return true;
    if (!error.empty() || tries.empty()) return false;
    // Whole-number arithmetic keeps the limit exact: 4 wins in 12 tries pass (12 <= 12), 5 in 12
    // fail (15 > 12). A level where no hose reaches an inlet has no tries and has already failed
    // above.
    return Wins() > 0 && Wins() * 3 <= static_cast<int>(tries.size());
}

std::string HoseCheck::Describe(const HoseTry& t) {
    std::string s;
    for (const auto& m : t.moves) s += (s.empty() ? "" : ", ") + m.hose + " > " + m.inlet;
    return s.empty() ? "(nothing joined)" : s;
}

// Builds a script of drags from the moves, plays it on a freshly loaded level and reads the
// outcome. When the level or the script does not load, the try comes back neither ended nor won.
HoseTry HoseCheck::Play(const std::string& assets, const std::string& level,
                        const std::vector<HoseMove>& moves, std::vector<std::string>* snapped,
                        std::string* error) {
    HoseTry out;
    out.moves = moves;
    WithLevel(
        assets, level,
        [&](LevelHost& host) {
            Survey s = TakeSurvey(host);
            // Returns a pointer into the survey's list, valid as long as `s` lives. The null is
            // cast because both returns of the lambda must have one type; `front()` is never
            // evaluated there, so an empty list is fine.
            auto find = [](const auto& list, const std::string& n) {
                for (const auto& e : list)
                    if (e.name == n) return &e;
                return static_cast<decltype(&list.front())>(nullptr);
            };
            nlohmann::json acts = nlohmann::json::array();
            // A join takes effect the step the end reaches the inlet, so moves follow each other closely.
            float t = 0.3f;
            // The first move presses at 0.3 s, drags at 0.35 and releases at 0.5; the next presses
            // at 0.7. Both points come from the survey taken before any move.
            for (const HoseMove& m : moves) {
                const auto* h = find(s.hoses, m.hose);
                const auto* in = find(s.inlets, m.inlet);
                // A name the level does not have is skipped without using up time, though it stays
                // listed in the try's moves.
                if (!h || !in) continue;
                acts.push_back({{"t", t}, {"press", {h->end.x, h->end.y}}});
                acts.push_back({{"t", t + 0.05f}, {"drag", {in->at.x, in->at.y}}, {"duration", 0.0f}});
                acts.push_back({{"t", t + 0.2f}, {"release", true}});
                t += 0.4f;
            }
            std::string path = Scratch("script") + ".json";
            {
                // The block closes the stream, so the whole script is on disk before it is played.
                std::ofstream f(path);
                f << nlohmann::json{{"level", level}, {"actions", acts}}.dump();
            }
            std::string why;
            if (host.PlayScript(path, &why)) {
                // The outcome is settled the moment a wet goal or forbidden opening is found (the zoom or the
                // sparks that follow change nothing), so a try stops there, or a while after its last move.
                auto* game = dynamic_cast<WaterPipeGame::Game*>(host.controller());
                auto& rt = Engine::Runtime::Current();
                // `t` now lies one interval past the last move's press: two moves leave it at 1.1
                // s, so the try is given up at 2.1 s. The loop steps the engine directly so that
                // it can stop at the first settled state.
                while (game && !game->IsFinished() && !host.HasEnded() && host.Elapsed() < t + SETTLE_SECONDS)
                    rt.Step();
                // Running out of time leaves both flags false, which is printed as open. Any
                // finished state other than FAILED counts as a win.
                out.ended = game && game->IsFinished();
                out.won = out.ended && game->State() != WaterPipeGame::Game::STATE::FAILED;
            } else if (error) {
                *error = why;
            }
            fs::remove(path);
            // Read while the scene still exists. A hanging hose gives its name and a bare ">",
            // which cannot match a hose and inlet pair.
            if (snapped) {
                snapped->clear();
                for (WaterPipeGame::Loxo* h : Engine::FindObjectsOfType<WaterPipeGame::Loxo>()) {
                    WaterPipeGame::Connector* c = h->JoinedConnector();
                    snapped->push_back(h->gameObject().name() + ">" + (c ? c->gameObject().name() : ""));
                }
            }
        },
        error);
    return out;
}

HoseCheckReport HoseCheck::Check(const std::string& assets, const std::string& level) {
    HoseCheckReport report;
    report.level = level;
    Survey survey;
    bool loaded = WithLevel(
        assets, level,
        [&](LevelHost& host) {
            report.isWaterPipe = dynamic_cast<WaterPipeGame::Game*>(host.controller()) != nullptr;
            // Leaves only the lambda; the level still counts as loaded, and the test after the
            // call ends the check for other kinds.
            if (!report.isWaterPipe) return;
            survey = TakeSurvey(host);
            int inputPoint = Engine::Layers::NameToLayer("InputPoint");
            for (WaterPipeGame::Pipe* p : Engine::FindObjectsOfType<WaterPipeGame::Pipe>()) {
                std::vector<HoseCheckReport::Opening> openings;
                for (const auto& ref : p->connectors) {
                    WaterPipeGame::Connector* c = ref.get();
                    if (!c) continue;
                    bool inlet = false;
                    for (Engine::Collider* col : c->gameObject().GetComponentsInChildren<Engine::Collider>())
                        inlet = inlet || col->gameObject().layer == inputPoint;
                    // The order of the tests settles openings that fit several kinds: a forbidden
                    // inlet is P, never F, and an outlet marked both as end and as failed is G.
                    char kind = c->GetConnectorType() == WaterPipeGame::Connector::TYPE::STRETCHY ? 'H'
                                : inlet                ? (c->IsFailedConnector ? 'P' : 'I')
                                : c->IsEndConnector    ? 'G'
                                : c->IsFailedConnector ? 'F'
                                                       : 'O';
                    openings.push_back({c->gameObject().name(), kind});
                }
                report.pipes.push_back({p->IsStartPipe, openings});
            }
        },
        &report.error);
    if (!loaded || !report.isWaterPipe) return report;
    // Which inlets each hose really snaps onto, tried one by one.
    for (const auto& h : survey.hoses) {
        // Name and reach list are added together, so `hoses[i]` and `reachable[i]` always speak of
        // the same hose.
        report.hoses.push_back(h.name);
        report.reachable.emplace_back();
        for (const auto& in : survey.inlets) {
            std::vector<std::string> snapped;
            // One join on a fresh level, so no earlier join can block or help it. The result is
            // read from what the hose is joined to, not from whether the try wins.
            Play(assets, level, {{h.name, in.name}}, &snapped, &report.error);
            if (std::find(snapped.begin(), snapped.end(), h.name + ">" + in.name) != snapped.end())
                report.reachable.back().push_back(in.name);
        }
    }
    // Every assignment (each hose on one of its inlets, or hanging; no inlet taken twice), in every order.
    std::vector<size_t> choice(report.hoses.size(), 0);  // 0: hanging, k: reachable[k - 1]
    // If hose A reaches inlets 1 and 2 and hose B only 2, there are 3 * 2 = 6 choices. Dropping
    // the one where both hang and the one where both take inlet 2 leaves four, and the one with
    // two joins is played in both orders: five tries in all.
    for (;;) {
        std::vector<HoseMove> moves;
        std::vector<std::string> used;
        bool clash = false;
        for (size_t i = 0; i < choice.size(); ++i) {
            if (choice[i] == 0) continue;
            const std::string& in = report.reachable[i][choice[i] - 1];
            if (std::find(used.begin(), used.end(), in) != used.end()) clash = true;
            used.push_back(in);
            moves.push_back({report.hoses[i], in});
        }
        if (!clash && !moves.empty()) {
            std::vector<size_t> order(moves.size());
            // `next_permutation` visits every order only when it starts from the ascending one.
            // Three joins make six plays, each with an engine of its own, so the cost climbs
            // steeply with the number of hoses.
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            do {
                std::vector<HoseMove> played;
                for (size_t i : order) played.push_back(moves[i]);
                report.tries.push_back(Play(assets, level, played));
            } while (std::next_permutation(order.begin(), order.end()));
        }
        // Counts up like an odometer: a hose past its last inlet goes back to hanging and the next
        // one moves on. When every hose has wrapped round, `i` reaches the end and the loop stops;
        // with no hoses that happens on the first pass.
        size_t i = 0;
        for (; i < choice.size(); ++i) {
            if (++choice[i] <= report.reachable[i].size()) break;
            choice[i] = 0;
        }
        if (i == choice.size()) break;
    }
    return report;
}

}  // namespace Quartet

namespace Quartet {

// Levels of other kinds, and levels that do not load, print nothing, leave `stats` alone and count
// as no problem here.
int PrintHoseCheck(const std::string& assets, const std::string& level, GridStats* stats) {
    HoseCheckReport r = HoseCheck::Check(assets, level);
    if (!r.isWaterPipe) return 0;
    if (stats) {
        stats->level = level;
        stats->fewestMoves = r.FewestWinningMoves();
        stats->winningEndStates = r.WinningEndStates();
        stats->winShare = r.WinShare();
        // The graph key holds no positions, so the level and its mirror image share it.
        stats->layoutKey = stats->mirrorKey = r.GraphKey();
    }
    for (size_t i = 0; i < r.hoses.size(); ++i) {
        std::string list;
        for (const auto& in : r.reachable[i]) list += " " + in;
        std::printf("%-16s hose %s reaches:%s\n", "", r.hoses[i].c_str(),
                    list.empty() ? " nothing" : list.c_str());
    }
    for (const HoseTry& t : r.tries)
        std::printf("%-16s   %-5s %s\n", "",
                    t.won     ? "WIN"
                    : t.ended ? "LOSE"
                              : "open",
                    HoseCheck::Describe(t).c_str());
    // The joined error text is a temporary that lives until the whole `printf` call is done, so
    // its pointer may be passed here but not kept.
    std::printf(
        "%-16s hose assignments: %d of %zu win, %d lose; fewest moves %d, winning end states %d, win share "
        "%.4f%s%s\n",
        "", r.Wins(), r.tries.size(), r.Losses(), r.FewestWinningMoves(), r.WinningEndStates(), r.WinShare(),
        r.ok() ? "" : "  <-- a random try must win at most one time in three, and one must win",
        r.error.empty() ? "" : ("  " + r.error).c_str());
    return r.ok() ? 0 : 1;
}

}  // namespace Quartet
