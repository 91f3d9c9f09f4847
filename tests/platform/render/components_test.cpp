// The world render through real scenes: cameras, sorting, sprites, lines, trails, meshes, materials,
// particles and liquids, checked by the colours of known pixels.

#include <gtest/gtest.h>

#include "platform/render/canvas_pass.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/metaball_layer.h"
#include "platform/render/painter.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "render_fixture.h"

using namespace Engine;

namespace {

// The fields argument is the inside of the JSON object, without its braces. The extra text goes in
// right after the position, so when it is not empty it must start with its own comma, as in the
// "layer" entry of the next test.
std::string Sprite(const std::string& name, float x, float y, const std::string& fields,
                   const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(, 0])" + extra + R"(, "components": [{"type": "Engine.SpriteRenderer", "fields": {)" + fields +
           "}}]}";
}

TEST_F(RenderTest, SpritesLandWhereTheCameraSaysAndSortByLayerThenOrder) {
    Load(SceneWith(
        // Drawn in hierarchy order these would end blue; sorting puts the Foreground one on top, and
        // among the Default ones the higher order above the lower.
        Sprite("Top", 0, 0,
               R"("shape": "CIRCLE", "size": [2, 2], "color": "#FF0000", "sortingLayer": "Foreground")") +
        "," +
        Sprite("High", 0, 0, R"("shape": "RECT", "size": [3, 3], "color": "#00FF00", "sortingOrder": 5)") +
        "," +
        Sprite("Low", 0, 0, R"("shape": "RECT", "size": [4, 4], "color": "#0000FF", "sortingOrder": -5)") +
        "," + Sprite("Right", 2, 3, R"("shape": "RECT", "size": [0.5, 0.5], "color": "#FFFFFF")")));
    Step();
    // The probes walk outward through the stack: the circle has radius 1, the green square reaches
    // 1.5 and the blue one 2. So 1.3 is past the circle, 1.8 is past the green square and 2.2 is
    // background.
    EXPECT_EQ(AtWorld(0, 0), RED);
    EXPECT_EQ(AtWorld(1.3f, 0), GREEN);
    EXPECT_EQ(AtWorld(1.8f, 1.8f), BLUE);
    EXPECT_EQ(AtWorld(2.2f, 0), BLACK);
    EXPECT_EQ(AtWorld(2, 3), 0xFFFFFFFFu);
    EXPECT_EQ(render->lastStats().renderers, 4);
}

TEST_F(RenderTest, TransformsFlipsAndLayerMasks) {
    // An unknown name would give a negative layer, and shifting by a negative count is undefined,
    // so the test stops here rather than build a mask from it.
    int ui = Layers::NameToLayer("UI");
    ASSERT_GE(ui, 0);
    // The mask has every bit set except the UI layer's, so the camera draws everything but that
    // layer.
    Load(R"({"objects": [{"name": "Cam", "position": [10, 0, -10], "components": [{"type": "Engine.Camera",
        "fields": {"orthographicSize": 2.5, "backgroundColor": "#000000", "cullingMask": )" +
         std::to_string(~(1 << ui)) + R"(}}]},)" +
         // An arrow pointing +x, mirrored: its head is on the left. Size 2.5 = half the view height.
         Sprite("Arrow", 10, 0, R"("shape": "ARROW", "size": [2, 1], "color": "#FF0000", "flipX": true)",
                R"(, "scale": [1, 1, 1])") +
         "," +
         Sprite("Hidden", 10.8f, 1.0f, R"("shape": "RECT", "size": [1, 1], "color": "#00FF00")",
                R"(, "layer": "UI")") +
         "]}");
    Step();
    // Size 2.5: 192 px per unit, camera centred on x = 10.
    auto at = [&](float x, float y) {
        // (270, 480) is the middle of the 540 × 960 frame. World y is subtracted because image
        // rows count downwards.
        return Frame().StraightAt(static_cast<int>(270 + (x - 10) * 192), static_cast<int>(480 - y * 192));
    };
    EXPECT_EQ(at(9.7f, 0.3f), RED) << "the head (wide part) is on the left";
    EXPECT_EQ(at(10.8f, 0.3f), BLACK) << "the shaft is thinner than the head";
    EXPECT_EQ(at(10.8f, 0.1f), RED);
    // The hidden square would cover x from 10.3 to 11.3 and y from 0.5 to 1.5, so this is its
    // middle.
    EXPECT_EQ(at(10.8f, 1.0f), BLACK) << "the UI layer is masked out";
}

TEST_F(RenderTest, CameraConversionsRoundTripForFlatTiltedAndPerspectiveViews) {
    auto* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    struct Case {
        const char* name;
        Vec3 position;
        Vec3 euler;
        bool ortho;
        Vec3 world;
    };
    const Case cases[] = {
        {"flat", {0, 0, -10}, {0, 0, 0}, true, {1.5f, -2, 0}},
        {"board seen from above at 60 degrees", {0, 8, -5}, {60, 0, 0}, true, {1, 0, 2}},
        {"perspective", {0, 6, -6}, {45, 0, 0}, false, {-1, 0, 1.5f}},
    };
    // The conversions depend on the screen size, and no frame is rendered here that could set it.
    Screen::SetSize(540, 960);
    for (const Case& c : cases) {
        go->transform().SetPosition(c.position);
        go->transform().SetRotation(Quat::Euler(c.euler));
        cam->orthographic = c.ortho;
        // The z of the screen point has to carry the depth; x and y alone could not lead back to
        // one world point.
        Vec3 s = cam->WorldToScreenPoint(c.world);
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(Vec3::Distance(back, c.world), 0, 1e-3f) << c.name;
        // A pick ray through that screen point reaches the ground plane y = 0 at the point.
        Ray ray = cam->ScreenPointToRay(s);
        // The flat camera looks along z, so its ray runs parallel to the ground and never meets
        // it. Skipping it also avoids dividing by zero.
        if (std::fabs(ray.direction.y) > 1e-4f) {
            // Solves origin.y + t × direction.y = 0. The points of both tilted cases lie at y = 0,
            // so the ray must arrive at the very point it was made from.
            float t = -ray.origin.y / ray.direction.y;
            EXPECT_NEAR(Vec3::Distance(ray.GetPoint(t), {c.world.x, 0, c.world.z}), 0, 1e-3f) << c.name;
        }
    }
    go->transform().SetPosition({0, 0, -10});
    go->transform().SetRotation(Quat::Identity());
    cam->orthographic = true;
    cam->orthographicSize = 5;
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    // Screen points count y upwards from the bottom, so the top edge is 960. Frame pixels count
    // downwards, which is why the pixel checks use other conversions.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 0}).y, 960, 1e-3f) << "size is half the view height";
}

TEST_F(RenderTest, LinesInWorldAndLocalSpace) {
    Load(SceneWith(R"({"name": "Rope", "components": [{"type": "Engine.LineRenderer", "fields": {
        "positions": [[-2, 0, 0], [2, 0, 0]], "startWidth": 0.5, "endWidth": 0.5, "startColor": "#FF0000", "endColor": "#FF0000"}}]},
        {"name": "Local", "position": [0, 3, 0], "components": [{"type": "Engine.LineRenderer", "fields": {
        "positions": [[0, 0, 0], [0, 1, 0]], "useWorldSpace": false, "startWidth": 0.2, "endWidth": 0.2,
        "startColor": "#00FF00", "endColor": "#00FF00"}}]})"));
    Step();
    EXPECT_EQ(AtWorld(0, 0), RED);
    // The rope is 0.5 wide, so it reaches 0.25 to each side: 0.2 is on it and 0.4 is not.
    EXPECT_EQ(AtWorld(1.9f, 0.2f), RED);
    EXPECT_EQ(AtWorld(0, 0.4f), BLACK);
    EXPECT_EQ(AtWorld(2.3f, 0), BLACK);
    // The local points run from y = 0 to 1 and the object stands at 3, so the line covers 3 to 4.
    // Read as world positions they would colour (0, 0.5) instead, which is checked next.
    EXPECT_EQ(AtWorld(0, 3.5f), GREEN);
    EXPECT_EQ(AtWorld(0, 0.5f), BLACK);

    auto* line = FindObjectOfType<LineRenderer>();
    // The two existing points stay, and the new third one makes a segment from (2, 0) down to (2,
    // -3), probed at its middle.
    line->SetPositionCount(3);
    line->SetPosition(2, {2, -3, 0});
    line->SetPosition(7, {9, 9, 9});  // out of range: ignored
    Step();
    EXPECT_EQ(AtWorld(2, -1.5f), RED);
}

TEST_F(RenderTest, TrailFollowsItsObjectAndFadesByItsOwnTime) {
    Load(SceneWith(
        R"({"name": "Cutter", "position": [-3, 0, 0], "components": [{"type": "Engine.TrailRenderer", "fields": {
        "time": 0.5, "startWidth": 0.3, "endWidth": 0.3, "startColor": "#FFFFFF", "endColor": "#FFFFFF", "minVertexDistance": 0.01}}]})"));
    auto* trail = FindObjectOfType<TrailRenderer>();
    Transform& t = trail->transform();
    // 13 positions of three frames each take the object from -3 to 3 in 39 frames. Half a second
    // is 30 frames at 60 a second. The point at -2.5 was laid around frame 4 and is past that age,
    // while the one at 1.5 dates from around frame 28 and still shows.
    for (int i = 0; i <= 12; ++i) {
        t.SetPosition({-3.0f + i * 0.5f, 0, 0});
        Step(3);
    }
    EXPECT_EQ(AtWorld(1.5f, 0), 0xFFFFFFFFu) << "a recent part of the path";
    EXPECT_EQ(AtWorld(-2.5f, 0), BLACK) << "older than half a second: gone";
    // Standing still, the whole trail runs out within its time.
    Step(40);
    EXPECT_EQ(AtWorld(2.5f, 0), BLACK);
    EXPECT_EQ(AtWorld(2.8f, 0), BLACK);
    // The 40 frames just run are about 0.67 s, longer than the trail's 0.5 s. One point may
    // remain, since the object itself is still there.
    EXPECT_LE(trail->positionCount(), 1);
    // Cleared and moved: no streak from the old place to the new one.
    trail->Clear();
    t.SetPosition({0, -3, 0});
    Step();
    t.SetPosition({0.5f, -3, 0});
    Step();
    // This is the middle of the straight line from the old place (3, 0) to the new one (0, -3),
    // where a leftover point would have drawn its streak.
    EXPECT_EQ(AtWorld(1.5f, -1.5f), BLACK);
    EXPECT_EQ(AtWorld(0.25f, -3), 0xFFFFFFFFu);
}

TEST_F(RenderTest, MeshesWithMaterialsDissolveAndCopies) {
    // The material has to be registered before the scene loads, because the scene refers to it by
    // name.
    Assets::LoadFromJson("TestGreen", R"({"type": "Material", "fields": {"color": "#00FF00"}})");
    Load(SceneWith(
        R"({"name": "Quad", "scale": [2, 2, 1], "components": [{"type": "Engine.MeshFilter", "fields": {"primitive": "QUAD"}},
        {"type": "Engine.MeshRenderer", "fields": {"materials": ["TestGreen"]}}]},
        {"name": "Code", "position": [3, 0, 0]})"));
    // A mesh built in code: a triangle with a red, green and blue corner.
    auto* code = GameObject::Create("Built");
    code->transform().SetPosition({0, -3, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
    mesh->SetColors({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
    mesh->SetTriangles({0, 2, 1});
    code->AddComponent<MeshFilter>()->mesh = mesh;
    code->AddComponent<MeshRenderer>();
    Step();
    EXPECT_EQ(AtWorld(0, 0), GREEN);
    // The quad is one unit wide and scaled by 2, so it reaches 1 to each side: 0.9 is on it and
    // 1.1 is not.
    EXPECT_EQ(AtWorld(0.9f, 0.9f), GREEN);
    EXPECT_EQ(AtWorld(1.1f, 0), BLACK);
    // In the mesh's own space this is (-0.9, -0.9), close to the red corner. Blending the three
    // corners gives 0.925 red, 0.025 green and 0.05 blue, or about 236 red and 13 blue, well
    // inside the limits below.
    uint32_t nearRed = AtWorld(-0.9f, -3.9f);
    EXPECT_GT(Gfx::ChannelR(nearRed), 200u);
    EXPECT_LT(Gfx::ChannelB(nearRed), 60u);

    // The dissolve driven by "_Amount" on the renderer's own copy; the shared asset is untouched.
    auto* quad = FindObjectsOfType<MeshRenderer>().front();
    Material* shared = quad->sharedMaterial();
    // Asking for material() gives the renderer a copy of its own, so changes made through it must
    // not reach other users of the asset.
    Material* own = quad->material();
    ASSERT_NE(own, shared);
    own->EnableKeyword("ENABLE_DISSOLVE");
    own->SetTexture("_DissolveTex", Texture::Load("builtin:noise"));
    // At 1 everything is dissolved and at 0 nothing is. In between, the noise texture decides for
    // each pixel.
    own->SetFloat("_Amount", 1);
    Step();
    EXPECT_EQ(AtWorld(0, 0), BLACK);
    EXPECT_FALSE(shared->IsKeywordEnabled("ENABLE_DISSOLVE"));
    own->SetFloat("_Amount", 0);
    Step();
    EXPECT_EQ(AtWorld(0, 0), GREEN);
    own->SetFloat("_Amount", 0.5f);
    Step();
    // The samples are counted as they are taken, because adding 0.1 again and again in float may
    // give one step more or less than expected.
    int shown = 0, total = 0;
    for (float y = -0.9f; y < 0.9f; y += 0.1f)
        for (float x = -0.9f; x < 0.9f; x += 0.1f, ++total) shown += Gfx::ChannelG(AtWorld(x, y)) > 128;
    // Half dissolved need not mean half the pixels, since noise values are not spread evenly.
    // Between a quarter and three quarters is accepted.
    EXPECT_GT(shown, total / 4);
    EXPECT_LT(shown, total * 3 / 4);
    // Named colours are kept for game code.
    shared->SetColor("_HColor", {1, 0.5f, 0, 1});
    EXPECT_EQ(shared->GetColor("_HColor"), Color(1, 0.5f, 0, 1));
    // A colour that was never set reads as white.
    EXPECT_EQ(shared->GetColor("_Missing"), Color::White());
}

TEST_F(RenderTest, ParticlesBurstLiveAndDieIncludingChildren) {
    Load(SceneWith(R"({"name": "Fx", "components": [{"type": "Engine.ParticleSystem", "fields": {
        "playOnAwake": false, "duration": 0.2, "rateOverTime": 0, "bursts": [{"time": 0, "count": 20}],
        "startLifetime": [0.5, 0.5], "startSpeed": [0, 0], "startSize": [0.5, 0.5], "startColor": "#FFFF00", "colorEnd": "#FFFFFF"}}],
        "children": [{"name": "Sparks", "components": [{"type": "Engine.ParticleSystem", "fields": {
        "playOnAwake": false, "duration": 0.1, "rateOverTime": 0, "bursts": [{"time": 0, "count": 5}], "sortingOrder": -1,
        "startLifetime": [1.5, 1.5], "startSpeed": [1, 1], "gravityModifier": 1}}]}]})"));
    // The checks below rely on the parent coming before its child in this list.
    auto all = FindObjectsOfType<ParticleSystem>();
    ASSERT_EQ(all.size(), 2u);
    ParticleSystem* fx = all[0];
    ParticleSystem* sparks = all[1];
    EXPECT_FALSE(fx->IsAlive());
    // Without an argument Play also starts the child system; Play(false), used further down,
    // starts just this one.
    fx->Play();
    Step();
    EXPECT_EQ(fx->particleCount(), 20);
    EXPECT_EQ(sparks->particleCount(), 5);
    EXPECT_EQ(AtWorld(0, 0), 0xFF00FFFFu) << "yellow particles at the emitter";
    Step(36);  // 0.6 s: the parent's own particles are gone, the sparks still fall
    EXPECT_EQ(fx->particleCount(), 0);
    // IsAlive(false) asks about this system alone, IsAlive(true) about its children as well. The
    // sparks live 1.5 s, so the two answers differ now.
    EXPECT_FALSE(fx->IsAlive(false));
    EXPECT_TRUE(fx->IsAlive(true));
    Step(60);
    // 1 + 36 + 60 frames are about 1.6 s, past the sparks' 1.5 s.
    EXPECT_FALSE(fx->IsAlive(true));
    EXPECT_TRUE(fx->isStopped());

    // A looping rate emits about rate × time; Stop ends emission but lets particles live out.
    fx->looping = true;
    fx->bursts.clear();
    fx->rateOverTime = 30;
    // Five seconds outlasts the rest of the emission check, so no particle dies while they are
    // being counted.
    fx->startLifetime = {5, 5};
    fx->Play(false);
    Step(60);
    // 60 frames are one second, which at 30 a second gives 30 particles. The margin of 2 allows
    // for fractions left over between frames.
    EXPECT_NEAR(fx->particleCount(), 30, 2);
    fx->Stop(false);
    Step(10);
    // If emission went on, these 10 frames would add about 5 particles, more than the margin
    // allows.
    EXPECT_NEAR(fx->particleCount(), 30, 2);
    EXPECT_TRUE(fx->IsAlive(false));
    fx->Stop(false, ParticleSystem::STOP::STOP_EMITTING_AND_CLEAR);
    // No step lies in between: clearing takes effect at once.
    EXPECT_FALSE(fx->IsAlive(false));
    // Deactivated effects are not alive.
    sparks->Play(false);
    // The sparks get fresh particles first, while fx itself was cleared. So a true answer below
    // could come from the child alone, and deactivating it has to turn that answer off.
    Step();
    sparks->gameObject().SetActive(false);
    EXPECT_FALSE(fx->IsAlive(true));
}

TEST_F(RenderTest, LiquidDropsMergeIntoOneBlobAndHideTheirSprites) {
    std::string drops;
    for (int i = 0; i < 30; ++i) {
        // Six columns and five rows, 0.4 apart, starting at (-1, -1); i / 6 is a whole-number
        // division and gives the row. The point (-0.8, -0.8) probed below lies between four drops,
        // about 0.283 from each centre. A plain disc of radius 0.25 would not reach it.
        float x = -1.0f + (i % 6) * 0.4f, y = -1.0f + (i / 6) * 0.4f;
        if (!drops.empty()) drops += ",";
        drops +=
            R"({"name": "Drop", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
            R"(, 0], "layer": "Water", "components": [{"type": "Engine.SpriteRenderer", "fields": {"shape": "CIRCLE", "size": [0.3, 0.3], "color": "#FF0000"}},
                 {"type": "Engine.MetaballLayer", "fields": {"liquid": "Water", "color": "#0000FF", "radius": 0.25, "rimWidth": 0}}]})";
    }
    Load(SceneWith(drops));
    Step();
    // Drops 0.4 apart with radius 0.25 leave gaps as plain discs; merged, the gap between four drops is
    // filled.
    EXPECT_EQ(AtWorld(-0.8f, -0.8f), BLUE);
    EXPECT_EQ(AtWorld(0.2f, 0.2f), BLUE);
    EXPECT_EQ(AtWorld(-1.0f, -1.0f), BLUE);
    EXPECT_EQ(AtWorld(2.0f, 0), BLACK);
    // All the drops name the same liquid, so they count as one.
    EXPECT_EQ(render->lastStats().liquids, 1);
    EXPECT_EQ(render->lastStats().drops, 30);
    EXPECT_EQ(render->lastStats().renderers, 0) << "the drops' own sprites are not drawn";
}

TEST_F(RenderTest, CanvasPassesDrawOverTheWorld) {
    Load(SceneWith(Sprite(
        "Big", 0, 0,
        R"("shape": "RECT", "size": [10, 10], "color": "#FF0000", "sortingLayer": "Effects", "sortingOrder": 1000)")));
    ScopedCanvasPass ui(CanvasPasses::UI, [](Gfx::Painter& p) {
        p.FillRect({0, 0, p.width(), 100}, {0, 1, 0, 1});
    });
    Step();
    // The band covers rows 0 to 99 at the top of the frame. Row 50 is therefore green although the
    // sprite sorts at 1000 in its layer, and row 480 still shows the sprite.
    EXPECT_EQ(Frame().StraightAt(270, 50), GREEN);
    EXPECT_EQ(Frame().StraightAt(270, 480), RED);
}

TEST(RenderNull, TheNullBackendDrawsNothingAndSaysSo) {
    Runtime rt;
    // Declared after the runtime, so it is destroyed before it.
    RenderSystem rs(Gfx::CreateNullBackend());
    bool drawn = false;
    ScopedCanvasPass probe(0, [&](Gfx::Painter&) { drawn = true; });
    // The backend hands out no frame, so there is nothing to paint on and the pass must not be
    // called.
    rt.Step();
    EXPECT_FALSE(drawn);
    std::string error;
    EXPECT_FALSE(rs.SaveScreenshot("/tmp/never.png", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

// A level's own tilted view over the start-up camera: it is the main camera, and with its depth buffer a
// near box hides a far one drawn after it, and a sprite standing behind the near box is covered by it.
TEST_F(RenderTest, ATiltedDepthCameraOnTopIsMainAndOccludesExactly) {
    Assets::LoadFromJson("TestRed", R"({"type": "Material", "fields": {"color": "#FF0000"}})");
    Assets::LoadFromJson("TestBlue", R"({"type": "Material", "fields": {"color": "#0000FF"}})");
    // The order argument is the sorting order. Giving the far box the higher one makes it draw
    // later, so that only the depth buffer can keep the near box in front.
    auto box = [](const char* name, float z, const char* mat, int order) {
        return std::string(R"({"name": ")") + name + R"(", "position": [0, 0, )" + std::to_string(z) +
               R"(], "components": [{"type": "Engine.MeshFilter", "fields": {"primitive": "CUBE"}},
                  {"type": "Engine.MeshRenderer", "fields": {"materials": [")" +
               mat + R"("], "sortingOrder": )" + std::to_string(order) + "}}]}";
    };
    Load(SceneWith(
        R"({"name": "Board Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
        "components": [{"type": "Engine.Camera", "fields": {"orthographicSize": 5, "depth": 1, "depthTest": true,
                        "backgroundColor": "#000000"}}]}, )" +
        box("Near", -0.4f, "TestRed", 0) + ", " + box("Far", 0.4f, "TestBlue", 5) + ", " +
        R"({"name": "Behind", "position": [0, 0, 2], "rotation": [45, 0, 0], "components": [
                       {"type": "Engine.SpriteRenderer", "fields": {"shape": "RECT", "size": [3, 4], "color": "#00FF00", "sortingOrder": 9}}]})"));
    Step();
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject().name(), "Board Camera");
    // The centre of the view looks at the near box's front: red, although blue and green are drawn later.
    Vec3 p = main->WorldToPixel({0, 0, -0.9f});
    // The near box is centred at z = -0.4 and is one unit deep, so z = -0.9 is its front face.
    EXPECT_EQ(Frame().StraightAt(static_cast<int>(p.x), static_cast<int>(p.y)), RED);
    // Beside the boxes the sprite shows; beyond their top edge the far box's top shows above the near one.
    Vec3 side = main->WorldToPixel({1.2f, 0, 2});
    // The sprite is 3 wide and reaches x = 1.5, while the boxes end at 0.5, so x = 1.2 is clear of
    // both.
    EXPECT_EQ(Frame().StraightAt(static_cast<int>(side.x), static_cast<int>(side.y)), GREEN);
    // The near box's top ends at z = 0.1 and the far one's runs on to 0.9, so a point at z = 0.8
    // on top belongs to the far box alone.
    Vec3 farTop = main->WorldToPixel({0, 0.5f, 0.8f});
    EXPECT_EQ(Gfx::ChannelB(Frame().StraightAt(static_cast<int>(farTop.x), static_cast<int>(farTop.y))),
              255u);
}

// The closed primitives are wound counter-clockwise seen from outside, which is what leaving out the
// triangles that face away relies on.
TEST(MeshPrimitives, ClosedOnesAreWoundOutward) {
    for (auto kind : {Mesh::PRIMITIVE::CUBE, Mesh::PRIMITIVE::SPHERE, Mesh::PRIMITIVE::CYLINDER}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto mesh = Mesh::CreatePrimitive(kind);
        ASSERT_TRUE(mesh->closed);
        const auto& idx = mesh->GetTriangles(0);
        int faces = 0;
        // Comparing i + 2 with the size, instead of taking 2 away from it, keeps an empty index
        // list from wrapping round to a huge number.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vec3 a = mesh->vertices[idx[i]], b = mesh->vertices[idx[i + 1]],
                       c = mesh->vertices[idx[i + 2]];
            // With the expected winding the cross product of two edges points outward. These
            // shapes are convex and lie around the origin, so outward also means the same way as
            // the triangle's centre, and the dot product is positive. One triangle wound the other
            // way makes it negative.
            const Vec3 n = Vec3::Cross(b - a, c - a);
            // The limit applies to the squared length, so 1e-12 stands for a length of 1e-6. Below
            // that the direction is mostly rounding error.
            if (Vec3::Dot(n, n) < 1e-12f) continue;  // a sliver at a pole
            ++faces;
            EXPECT_GT(Vec3::Dot(n, (a + b + c) * (1.0f / 3.0f)), 0.0f) << "triangle " << i / 3;
        }
        // Even the cube, the simplest of the three, has 12 triangles. The count keeps a mesh made
        // of skipped slivers from passing unchecked.
        EXPECT_GT(faces, 10);
    }
    // A quad is a flat sheet that can be seen from behind, so none of its triangles may be left
    // out.
    EXPECT_FALSE(Mesh::CreatePrimitive(Mesh::PRIMITIVE::QUAD)->closed);
}

// Leaving out the far side of closed meshes changes no pixel, whether the view is tilted, in perspective,
// or the mesh mirrored.
TEST_F(RenderTest, ClosedMeshesLookTheSameWithoutTheirFarSide) {
    Assets::LoadFromJson("TestRed", R"({"type": "Material", "fields": {"color": "#FF0000"}})");
    // k turns each solid by a different angle, 30 degrees per step, so different faces point at
    // the camera. A negative x scale mirrors the mesh and reverses its winding on screen, so the
    // renderer has to take that into account when it picks the triangles to leave out.
    auto solid = [](const char* primitive, float x, int k, bool mirrored) {
        return std::string(R"({"name": "Solid", "position": [)") + std::to_string(x) +
               R"(, 0, 0], "rotation": [20, )" + std::to_string(30 * k) + R"(, 10], "scale": [)" +
               (mirrored ? "-1.5" : "1.5") +
               R"(, 1.5, 1.5], "components": [{"type": "Engine.MeshFilter", "fields": {"primitive": ")" +
               primitive + R"("}}, {"type": "Engine.MeshRenderer", "fields": {"materials": ["TestRed"]}}]})";
    };
    for (const char* camera : {R"("orthographic": true)", R"("orthographic": false, "fieldOfView": 60)"}) {
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(std::string(camera) + (mirrored ? " mirrored" : ""));
            // Indexed by the closed flag: the first picture is drawn with all triangles, the
            // second without those facing away.
            std::vector<uint32_t> pictures[2];
            for (bool closed : {false, true}) {
                Load(
                    R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [35, 20, 0],
                    "components": [{"type": "Engine.Camera", "fields": {"orthographicSize": 5, "depthTest": true, )" +
                    std::string(camera) + R"(, "backgroundColor": "#000000"}}]}, )" +
                    solid("CUBE", -2.5f, 1, mirrored) + ", " + solid("SPHERE", 0, 2, mirrored) + ", " +
                    solid("CYLINDER", 2.5f, 3, mirrored) + "]}");
                // The flag has to be set after loading and before the step, because loading makes
                // the meshes and the step draws them.
                for (MeshFilter* f : FindObjectsOfType<MeshFilter>()) f->mesh->closed = closed;
                Step();
                // The pixels are copied out here, before the next round loads its scene and draws
                // again.
                const Gfx::Image& frame = Frame();
                for (int y = 0; y < frame.height(); ++y)
                    for (int x = 0; x < frame.width(); ++x)
                        pictures[closed].push_back(frame.StraightAt(x, y));
            }
            EXPECT_TRUE(pictures[0] == pictures[1]);
            // Two blank pictures would also be equal. Requiring more than 1000 black pixels and
            // more than 1000 others shows that the solids were in view and did not fill the frame.
            const auto dark = std::count(pictures[1].begin(), pictures[1].end(), BLACK);
            EXPECT_GT(dark, 1000);
            EXPECT_LT(dark, static_cast<long>(pictures[1].size()) - 1000);
        }
    }
}
