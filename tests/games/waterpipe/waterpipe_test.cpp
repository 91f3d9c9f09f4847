// The water-pipe level: hoses that snap and tear off, water through joined pipes, sprays, the outcome and
// its ending, and the end scene's choice.
#include <gtest/gtest.h>

#include <set>

#include "games/waterpipe/anim_collector.h"
#include "games/waterpipe/start_block.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "waterpipe_fixture.h"

using namespace WaterFixture;
using WaterPipeGame::Game;

namespace {

// The source with a hose at (0, 4), a pipe A whose inlet sits at `inlet` and whose outlet has `flags`.
json OneHose(Engine::Vec2 inlet, json outletFlags = json::object()) {
    // HoseA has the default length 2, so its free end starts at (0, 2). The outlet sits 3 below
    // the inlet: an inlet at (0, 2.4) puts it at (0, −0.6).
    return Level(json::array(
        {PipeNode("Source", json::array({Hose("HoseA", 0, 4)}), true),
         PipeNode("A", json::array({Opening("InA", inlet.x, inlet.y, true),
                                    Opening("OutA", inlet.x, inlet.y - 3, false, outletFlags)}))}));
}

}  // namespace

TEST_F(WaterLevelTest, TheFreeEndSnapsOntoAFreeInletWithinReachOnly) {
    // The root is at (0, 4) and the reach is 2. The first two inlets lie 1.6 and about 1.92 away;
    // the third is 2.8 away, too far. The last is only 1.5 away, but the end must stay at least
    // 0.5 below the root, so it cannot get there either.
    struct Case {
        const char* what;
        Engine::Vec2 inlet;
        bool snaps;
    } cases[] = {{"straight below, 1.6 away", {0, 2.4f}, true},
                 {"aside, 1.9 away", {1.2f, 2.5f}, true},
                 {"beyond the hose's length", {0, 1.2f}, false},
                 {"level with the root", {1.5f, 4.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartRuntime();
        ASSERT_TRUE(LoadLevel(OneHose(c.inlet)));
        WaterPipeGame::Loxo* hose = HoseNamed("HoseA");
        // The finger aims 0.12 above the inlet's own position, the height at which a free end
        // joins in the other tests too.
        DragHose(hose, c.inlet + Engine::Vec2{0, 0.12f});
        // One join has to show in four places at once: the hose is connected, the inlet is locked,
        // water reaches pipe A, and its open outlet sprays. A failed snap must leave all four
        // untouched.
        EXPECT_EQ(hose->IsConnected(), c.snaps);
        EXPECT_EQ(OpeningNamed("InA")->IsLocked, c.snaps);
        EXPECT_EQ(PipeNamed("A")->HasWaterSource(), c.snaps);
        EXPECT_EQ(OpeningNamed("OutA")->IsSpraying(), c.snaps);
    }
}

TEST_F(WaterLevelTest, TheFingerNeverTakesTheEndNearerThanOneHigherThanHalfBelowOrBeyondReach) {
    // The inlet is 5 away from the root, out of the hose's way; only the limits on the end matter
    // here.
    ASSERT_TRUE(LoadLevel(OneHose({3, 0})));
    WaterPipeGame::Loxo* hose = HoseNamed("HoseA");
    Engine::Vec3 root = hose->startPoint->position();
    // The grid covers 4 units on every side of the root, including points above it and the root
    // itself, where there is no direction to push the end along. The result must still lie 1 to 2
    // away and at least 0.5 below; 1e-4 allows for rounding.
    for (float x = -4; x <= 4; x += 0.5f)
        for (float y = 0; y <= 8; y += 0.5f) {
            Engine::Vec3 p = hose->Reach({x, y, 0});
            float d = Engine::Vec3::Distance(p, root);
            EXPECT_GE(d, 1.0f - 1e-4f) << x << "," << y;
            EXPECT_LE(d, hose->MAX_LENGTH + 1e-4f) << x << "," << y;
            EXPECT_LE(p.y - root.y, -0.5f + 1e-4f) << x << "," << y;
        }
}

TEST_F(WaterLevelTest, AJoinedEndHoldsUntilPulledPastTheBreakDistanceAndThenPartsThePipes) {
    ASSERT_TRUE(LoadLevel(OneHose({0.8f, 2.5f})));
    WaterPipeGame::Loxo* hose = HoseNamed("HoseA");
    // The finger stays down, so the pulls below continue the drag that made the join.
    DragHose(hose, {0.8f, 2.62f}, false);
    ASSERT_TRUE(hose->IsConnected());
    Engine::PointerEventData d;
    d.pointerId = -1;
    d.pointerCurrentRaycast.worldPosition = {0.4f, 2.62f, 0};  // 0.4 away: holds
    hose->OnDrag(&d);
    Step(3);
    EXPECT_TRUE(hose->IsConnected());
    EXPECT_TRUE(PipeNamed("A")->HasWaterSource());
    // This point is about 1.5 from the joined end but only 1.39 from the root and 1.2 below it.
    // The free end could hang there, so it is the pull and not the reach limit that is tested.
    d.pointerCurrentRaycast.worldPosition = {-0.7f, 2.8f, 0};  // far: torn off
    hose->OnDrag(&d);
    Step(3);
    hose->OnPointerUp(&d);
    Step(2);
    EXPECT_FALSE(hose->IsConnected());
    EXPECT_FALSE(OpeningNamed("InA")->IsLocked);
    EXPECT_FALSE(PipeNamed("A")->HasWaterSource());
    EXPECT_FALSE(OpeningNamed("OutA")->IsSpraying());
    // The free hose end has water behind it and sprays.
    EXPECT_TRUE(hose->IsSpraying());
}

TEST_F(WaterLevelTest, WaterFlowsThroughEveryJoinedPipeAndNotThroughAGapOrARingWithoutItsSource) {
    // Fixed openings without hoses: the joins are set by hand, so only the spread of water between
    // pipes is tested.
    json pipes =
        json::array({PipeNode("S", json::array({Opening("s1", -3, 0, false)}), true),
                     PipeNode("A", json::array({Opening("a1", -2, 0, false), Opening("a2", -1, 0, false),
                                                Opening("a3", -1, 1, false)})),
                     PipeNode("B", json::array({Opening("b1", 0, 0, false), Opening("b2", 1, 0, false)})),
                     PipeNode("C", json::array({Opening("c1", 2, 0, false)}))});
    ASSERT_TRUE(LoadLevel(Level(pipes)));
    // Each opening records the pipe on its other side, so a join or a parting has to be made at
    // both ends.
    auto join = [&](const char* x, const char* y) {
        OpeningNamed(x)->SetConnectedPipe(OpeningNamed(y)->BelongPipe());
        OpeningNamed(y)->SetConnectedPipe(OpeningNamed(x)->BelongPipe());
    };
    auto part = [&](const char* x, const char* y) {
        OpeningNamed(x)->DisconnectPipe();
        OpeningNamed(y)->DisconnectPipe();
    };
    join("s1", "a1");
    join("a2", "b1");
    EXPECT_TRUE(PipeNamed("A")->HasWaterSource());
    EXPECT_TRUE(PipeNamed("B")->HasWaterSource());
    EXPECT_FALSE(PipeNamed("C")->HasWaterSource());  // the gap between B and C
    join("b2", "c1");
    EXPECT_TRUE(PipeNamed("C")->HasWaterSource());
    // A ring A-B-C-A: parted from the source, it holds no water of its own.
    join("a3", "c1");
    // The ring is still closed: a2 leads to B, b2 to C and c1 to A. Every pipe keeps a wet-looking
    // neighbour, so water has to be traced back to the source pipe, and the trace has to end
    // although the pipes form a loop.
    part("s1", "a1");
    for (const char* p : {"A", "B", "C"}) EXPECT_FALSE(PipeNamed(p)->HasWaterSource()) << p;
    // Nothing was dragged here, so the status check is called by hand before the spray is looked
    // at.
    game->CheckStatus();
    EXPECT_FALSE(OpeningNamed("b2")->IsSpraying());
}

TEST_F(WaterLevelTest, TheFirstWetDecidingOpeningDecidesAndLaterOnesCannotChangeIt) {
    // `first` and `second` are the flags of O1 and O2, which stand in that order among pipe A's
    // connectors. One join wets both, so their order in the list settles which of them decides.
    struct Case {
        const char* what;
        json first, second;
        Game::STATE state;
    } cases[] = {
        {"goal alone", json{{"IsEndConnector", true}}, json::object(), Game::STATE::CAMERA_IN},
        {"forbidden before goal", json{{"IsFailedConnector", true}}, json{{"IsEndConnector", true}},
         Game::STATE::FAILED},
        {"goal before forbidden", json{{"IsEndConnector", true}}, json{{"IsFailedConnector", true}},
         Game::STATE::CAMERA_IN},
        {"plain outlets", json::object(), json::object(), Game::STATE::PLAYING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartRuntime();
        json pipes = json::array(
            {PipeNode("Source", json::array({Hose("HoseA", 0, 4)}), true),
             PipeNode("A", json::array({Opening("InA", 0, 2.4f, true), Opening("O1", -1, 0, false, c.first),
                                        Opening("O2", 1, 0, false, c.second)}))});
        ASSERT_TRUE(LoadLevel(Level(pipes)));
        EXPECT_EQ(game->State(), Game::STATE::PLAYING);  // dry: nothing sprays, nothing decided
        EXPECT_FALSE(OpeningNamed("O1")->IsSpraying());
        DragHose(HoseNamed("HoseA"), {0, 2.52f});
        // The drag has run five frames by now, so a goal is still in its zoom and the state is
        // CAMERA_IN, not yet FINISH.
        EXPECT_EQ(game->State(), c.state);
        EXPECT_TRUE(OpeningNamed("O1")->IsSpraying());
        // The outlet that did not decide sprays as well: the outcome is fixed by the first, but
        // the water still reaches both.
        EXPECT_TRUE(OpeningNamed("O2")->IsSpraying());
        // IsFinished already holds during the zoom or the failure, before the level has been won
        // or lost; plain outlets leave it false.
        EXPECT_EQ(game->IsFinished(), c.state != Game::STATE::PLAYING);
    }
}

TEST_F(WaterLevelTest, TheGoalZoomsTheCameraThenWinsAndTheCameraComesBackWhenTheLevelEnds) {
    json flags{{"IsEndConnector", true}};
    ASSERT_TRUE(
        LoadLevel(Level(json::array({PipeNode("Source", json::array({Hose("HoseA", 0, 4)}), true),
                                     PipeNode("A", json::array({Opening("InA", 0, 2.4f, true),
                                                                Opening("Goal", 2, -2, false, flags)}))}),
                        json::array(), json{{"endPos", {2, -3, 0}}, {"endOthorSize", 3.21}})));
    Engine::Camera* cam = game->Camera();
    ASSERT_NE(cam, nullptr);
    DragHose(HoseNamed("HoseA"), {0, 2.52f}, false);
    ASSERT_EQ(game->State(), Game::STATE::CAMERA_IN);
    // The clock is read after the drag's three frames, part of which may already belong to the
    // zoom; the 0.04 tolerance below covers that. The 2-second limit ends the loop if the state
    // never changes.
    double zoomAt = Engine::Time::timeAsDouble();
    while (game->State() == Game::STATE::CAMERA_IN && Engine::Time::timeAsDouble() - zoomAt < 2) Step(1);
    EXPECT_NEAR(Engine::Time::timeAsDouble() - zoomAt, Game::CAMERA_TIMER, 0.04);
    EXPECT_EQ(game->State(), Game::STATE::FINISH);
    EXPECT_NEAR(cam->transform().position().x, 2.0f, 1e-3);
    EXPECT_NEAR(cam->transform().position().y, -3.0f, 1e-3);
    // endPos has z = 0, yet the camera keeps its own −10: the zoom moves it in x and y only.
    EXPECT_NEAR(cam->transform().position().z, -10.0f, 1e-3);
    EXPECT_NEAR(cam->orthographicSize, 3.21f, 1e-3);
    // The win has its own timer, counted from FINISH and not from the moment the goal got wet.
    double finishAt = Engine::Time::timeAsDouble();
    while (!game->HasEnd() && Engine::Time::timeAsDouble() - finishAt < 3) Step(1);
    EXPECT_TRUE(game->HasWon());
    EXPECT_NEAR(Engine::Time::timeAsDouble() - finishAt, Game::WIN_TIMER, 0.04);
    game->EndGame(false);
    // Size 8 and x = 0 are the values the fixture's camera was built with, so ending the level has
    // to undo the zoom.
    EXPECT_NEAR(cam->orthographicSize, 8.0f, 1e-3);
    EXPECT_NEAR(cam->transform().position().x, 0.0f, 1e-3);
}

TEST_F(WaterLevelTest, AForbiddenOutletStrikesTheSourceStopsTheWaterOnTheSixthFrameAfterTheFireAndLoses) {
    json flags{{"IsFailedConnector", true}};
    // This object and the source pipe are both named "Source" but have different ids; the
    // references here go by "src", so they reach this object's own effects.
    json source{
        {"name", "Source"},
        {"id", "src"},
        {"components", json::array({Comp("WaterPipeGame.StartBlock", {{"lightningFX", Ref("src", "Bolt")},
                                                                      {"fireFX", Ref("src", "Fire")}})})},
        {"children", json::array({Spray("Bolt"), Spray("Fire")})}};
    ASSERT_TRUE(LoadLevel(
        Level(json::array({PipeNode("Source", json::array({Hose("HoseA", 0, 4)}), true),
                           PipeNode("A", json::array({Opening("InA", 0, 2.4f, true),
                                                      Opening("Zap", 2, -2, false, flags)}))}),
              json::array({source}), json{{"startBlock", Ref("src", "", "WaterPipeGame.StartBlock")}})));
    DragHose(HoseNamed("HoseA"), {0, 2.52f}, false);
    ASSERT_EQ(game->State(), Game::STATE::FAILED);
    game->startBlock->StartFailAnimation();  // a second call while it runs changes nothing
    auto* fire = Named<Engine::ParticleSystem>("Fire");
    auto* bolt = Named<Engine::ParticleSystem>("Bolt");
    int frames = 0;
    // The fire does not start at once after the failure. `frames` also counts on through the last
    // loop below, so the whole sequence has to end within 400 frames.
    while (!fire->isPlaying() && frames < 200) {
        Step(1);
        ++frames;
    }
    ASSERT_TRUE(fire->isPlaying());
    EXPECT_TRUE(bolt->isPlaying());
    EXPECT_TRUE(game->IsStoppingWater());
    // The fire started during this frame's update; its late update counts the first of six.
    for (int i = 0; i < 5; ++i) {
        // The frame that lit the fire is the first of the six, so the spray is checked on frames 1
        // to 5 and the last step of this loop runs the sixth. Stopping one frame early or late
        // fails either here or just below.
        EXPECT_TRUE(OpeningNamed("Zap")->IsSpraying()) << i;
        Step(1);
    }
    EXPECT_FALSE(OpeningNamed("Zap")->IsSpraying());
    EXPECT_FALSE(game->IsStoppingWater());
    while (!game->HasEnd() && frames < 400) {
        Step(1);
        ++frames;
    }
    EXPECT_TRUE(game->HasLost());
    // Once decided, touches are ignored.
    Engine::PointerEventData d;
    // The drag above was never released, so the finger is lifted before the new press. The hose
    // must not report a touch afterwards.
    HoseNamed("HoseA")->OnPointerUp(&d);
    HoseNamed("HoseA")->OnPointerDown(&d);
    EXPECT_FALSE(HoseNamed("HoseA")->IsTouchDown());
}

TEST_F(WaterLevelTest, TheEndSceneIsChosenFromTheSeededSourceWhenTheLevelIsCreated) {
    // A source pipe without openings is enough: only the collector matters, with three templates
    // to choose from and itself as their parent.
    auto sceneWith = [] {
        json collector{
            {"name", "EndScene"},
            {"id", "collector"},
            {"components", json::array({Comp("WaterPipeGame.AnimCollector",
                                             {{"animationParent", Ref("collector")},
                                              {"animationTemplates",
                                               {"WaterPipe/EndScenes/FatGuy", "WaterPipe/EndScenes/OnFire",
                                                "WaterPipe/EndScenes/PotFlower"}}})})}};
        return Level(json::array({PipeNode("Source", json::array(), true)}), json::array({collector}));
    };
    auto chosen = [&](uint64_t seed) {
        // The seed is set after the restart and before the load, because the choice is made while
        // the level is created; seeding later would not affect it.
        RestartRuntime();
        Engine::Random::InitState(seed);
        EXPECT_TRUE(LoadLevel(sceneWith()));
        auto* c = Engine::FindObjectOfType<WaterPipeGame::AnimCollector>();
        EXPECT_NE(c->Handler(), nullptr);
        return c->ChosenIndex();
    };
    std::set<int> seen;
    // Each seed is run twice and must give the same index both times, and the twelve seeds
    // together must reach all three templates. The first check alone would pass if the choice were
    // constant.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        int first = chosen(seed);
        EXPECT_EQ(chosen(seed), first) << seed;
        seen.insert(first);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(WaterLevelTest, TheHoseSkinIsATubeOfTenRingsThroughTheJoints) {
    ASSERT_TRUE(LoadLevel(OneHose({3, 0})));
    WaterPipeGame::Loxo* hose = HoseNamed("HoseA");
    auto mesh = hose->SkinMesh();
    ASSERT_TRUE(mesh);
    // Ten rings of ten points make 100 vertices. Between them lie 9 gaps of 9 quads, and each quad
    // is two triangles of three indices: 9 × 9 × 6 = 486.
    EXPECT_EQ(mesh->vertexCount(), 100);
    EXPECT_EQ(mesh->triangles().size(), 486u);
    // The target is about 2.05 from the root, just past the reach of 2, so the end stops short of
    // the finger. The check therefore uses the end's real position, after 30 frames for the hose
    // to settle.
    DragHose(hose, {1.5f, 2.6f}, false);
    Step(30);
    // The last ring surrounds the free end; the first surrounds the root.
    Engine::Vec3 end = hose->transform().InverseTransformPoint(hose->lastBody->transform().position());
    Engine::Vec3 sum{};
    // The last ring starts at vertex 9 × 10 = 90. Its tenth point repeats the first, so nine are
    // averaged to get the true centre. Vertices are in the hose's own space, which is why the end
    // was converted to it.
    for (int k = 0; k < 9; ++k) sum += hose->Vertices()[90 + k];
    EXPECT_NEAR((sum / 9).x, end.x, 0.05);
    EXPECT_NEAR((sum / 9).y, end.y, 0.05);
}

TEST_F(WaterLevelTest, AnotherHosePassingThroughAJoinedInletLeavesThatJoinAlone) {
    // The inlet lies halfway between the two roots, about 1.71 from each, so both hoses can reach
    // it and only the existing join keeps HoseB off.
    json pipes = json::array(
        {PipeNode("Source", json::array({Hose("HoseA", 0, 4), Hose("HoseB", 1.2f, 4)}), true),
         PipeNode("A", json::array({Opening("InA", 0.6f, 2.4f, true), Opening("OutA", 3, 0, false)}))});
    ASSERT_TRUE(LoadLevel(Level(pipes)));
    DragHose(HoseNamed("HoseA"), {0.6f, 2.52f});
    ASSERT_TRUE(HoseNamed("HoseA")->IsConnected());
    WaterPipeGame::Loxo* b = HoseNamed("HoseB");
    DragHose(b, {0.6f, 2.52f}, false);  // onto the taken inlet: no snap
    EXPECT_FALSE(b->IsConnected());
    Engine::PointerEventData d;
    d.pointerId = -1;
    d.pointerCurrentRaycast.worldPosition = {2.2f, 2.4f, 0};  // and away again
    b->OnDrag(&d);
    Step(3);
    b->OnPointerUp(&d);
    Step(2);
    // HoseB has entered and left the inlet's trigger by now. Its leaving must not unlock the inlet
    // or cut the water, since the join belongs to HoseA.
    EXPECT_TRUE(HoseNamed("HoseA")->IsConnected());
    EXPECT_TRUE(OpeningNamed("InA")->IsLocked);
    EXPECT_TRUE(PipeNamed("A")->HasWaterSource());
}

TEST_F(WaterLevelTest, AHoseThatBeginsOnAGoalPipesInletJoinsAndZoomsOnceTheLevelRuns) {
    json flags{{"IsEndConnector", true}};
    // The free end hangs 1.6 below its root, right on the inlet's snapping point.
    json pipes = json::array(
        {PipeNode("Source", json::array({Hose("HoseA", 0, 4, 1.6f)}), true),
         PipeNode("A", json::array({Opening("InA", 0, 2.28f, true), Opening("Goal", 2, -2, false, flags)}))});
    ASSERT_TRUE(LoadLevel(Level(pipes), false));
    Step(3);                                          // the end already touches the inlet...
    EXPECT_FALSE(HoseNamed("HoseA")->IsConnected());  // ...but joins nothing before the level begins
    game->BeginGame(false);
    // No finger is involved: the contact made before the level began has to count once it runs,
    // although the end does not enter the inlet anew. The join then wets the goal and starts the
    // zoom.
    Step(2);
    EXPECT_TRUE(HoseNamed("HoseA")->IsConnected());
    EXPECT_TRUE(PipeNamed("A")->HasWaterSource());
    EXPECT_EQ(game->State(), Game::STATE::CAMERA_IN);
}
