// The pin-pulling art: every sprite and visual template loads cleanly and draws something, the character rig
// has the parts the character code reaches for, and the character clips answer the code's triggers with the
// key-frame events it listens to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/line_renderer.h"
#include "platform/render/metaball_layer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"

namespace fs = std::filesystem;
using Engine::LogLevel;

namespace {

const fs::path ASSETS = fs::path(QUARTET_SOURCE_DIR) / "assets";

// Asset names of every JSON file under `dir`, relative to `base`, without the extension.
std::vector<std::string> NamesUnder(const fs::path& base, const std::string& dir) {
    std::vector<std::string> names;
    // The base is cut off and separators become forward slashes, which is the form the loaders
    // take: Data/Sprites/PullThePin/X.json under Data gives "Sprites/PullThePin/X".
    for (const auto& e : fs::recursive_directory_iterator(base / dir))
        if (e.is_regular_file() && e.path().extension() == ".json")
            names.push_back(fs::relative(e.path(), base).replace_extension().generic_string());
    // Directory iteration has no specified order; sorting makes the runs and their failure output
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the text of lines at ERROR level and drops the rest, so a warning does not fail a test.
std::vector<std::string> Errors(const Engine::Log::Capture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
        if (l.level == LogLevel::ERROR) out.push_back(l.text);
    return out;
}

// Records the animation events it receives, with the animator time they arrived at.
class EventProbe : public Engine::Component {
public:
    // Pairs are appended as they arrive, so the list is in time order and the first match for a
    // name is the earliest.
    std::vector<std::pair<std::string, float>> heard;
    void Note(const char* name) { heard.emplace_back(name, Engine::Time::time()); }
    void OnDeadEndEvent() { Note("OnDeadEndEvent"); }
    void OnPickItemEvent() { Note("OnPickItemEvent"); }
    void OnSlappingHit() { Note("OnSlappingHit"); }
    void OnStartSlapping() { Note("OnStartSlapping"); }
    void OnEndSlapping() { Note("OnEndSlapping"); }
    void OnCatchedEvent() { Note("OnCatchedEvent"); }
    void OnWinEndEvent() { Note("OnWinEndEvent"); }
    void OnLoseEndEvent() { Note("OnLoseEndEvent"); }
    void OnGiveItemEndEvent() { Note("OnGiveItemEndEvent"); }
    void OnAttackHitEvent() { Note("OnAttackHitEvent"); }
    int Count(const std::string& name) const {
        return static_cast<int>(
            std::count_if(heard.begin(), heard.end(), [&](auto& h) { return h.first == name; }));
    }
    // Gives -1 for an event that was not heard. Subtracting a start time from that stays negative,
    // so a check against a positive earliest time fails as it should.
    float FirstTime(const std::string& name) const {
        for (auto& h : heard)
            if (h.first == name) return h.second;
        return -1;
    }
};

// Each handler is registered under the same text it passes to Note, so the recorded name can be
// compared directly with the event name in the case table. A new event needs both the method and
// its registration.
QUARTET_COMPONENT(EventProbe, "ArtTest.EventProbe", Engine::Component);
QUARTET_METHOD(EventProbe, "OnDeadEndEvent", &EventProbe::OnDeadEndEvent);
QUARTET_METHOD(EventProbe, "OnPickItemEvent", &EventProbe::OnPickItemEvent);
QUARTET_METHOD(EventProbe, "OnSlappingHit", &EventProbe::OnSlappingHit);
QUARTET_METHOD(EventProbe, "OnStartSlapping", &EventProbe::OnStartSlapping);
QUARTET_METHOD(EventProbe, "OnEndSlapping", &EventProbe::OnEndSlapping);
QUARTET_METHOD(EventProbe, "OnCatchedEvent", &EventProbe::OnCatchedEvent);
QUARTET_METHOD(EventProbe, "OnWinEndEvent", &EventProbe::OnWinEndEvent);
QUARTET_METHOD(EventProbe, "OnLoseEndEvent", &EventProbe::OnLoseEndEvent);
QUARTET_METHOD(EventProbe, "OnGiveItemEndEvent", &EventProbe::OnGiveItemEndEvent);
QUARTET_METHOD(EventProbe, "OnAttackHitEvent", &EventProbe::OnAttackHitEvent);

// These names are joined with those in FACES to form asset names: "HeroA" and "Sad" give
// "Sprites/PullThePin/HeroAFaceSad". A person added here therefore needs a template and all five
// face sprites.
const std::vector<std::string> PEOPLE = {"HeroA", "HeroB", "HeroC", "GirlA", "GirlB", "GirlC"};
const std::vector<std::string> FACES = {"Normal", "Happy", "Sad", "Angry", "Fire"};

class ArtTest : public EngineTest {};

}  // namespace

TEST_F(ArtTest, EverySpriteLoadsWithoutErrorsAndHasArea) {
    std::vector<std::string> names = NamesUnder(ASSETS / "Data", "Sprites/PullThePin");
    // Without this check an empty folder would let the loop run zero times and the test pass with
    // nothing examined.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The capture starts before the load and lives for one pass of the loop, so an error is
        // reported against the sprite that caused it.
        Engine::Log::Capture log;
        auto* s = Engine::Assets::Load<Engine::Sprite>(name);
        ASSERT_NE(s, nullptr);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
        EXPECT_FALSE(s->shapes.empty());
        Engine::Rect b = s->bounds();
        EXPECT_GT(b.width, 0.05f);
        EXPECT_GT(b.height, 0.05f);
        // The bounds could look fine while one shape is flat, so the shapes are also measured one
        // by one.
        for (const auto& shape : s->shapes) EXPECT_TRUE(shape.size.x > 0 && shape.size.y > 0);
    }
}

TEST_F(ArtTest, EveryVisualTemplateBuildsWithoutErrorsAndDrawsSomething) {
    std::vector<std::string> paths = NamesUnder(ASSETS / "Resources", "PullThePin/Visuals");
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Engine::Log::Capture log;
        Engine::GameObject* go = Engine::Instantiate(Engine::Resources::LoadTemplate(path));
        ASSERT_NE(go, nullptr);
        // One step lets the new object run before its log is read, so errors raised on the first
        // update count as well as those from building it.
        Step();
        EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
        // Something visible: sprites with area, liquid drops, particles, a line or a trail.
        int visible = 0;
        for (auto* r : go->GetComponentsInChildren<Engine::SpriteRenderer>(true)) {
            // This must stop the test on failure, because the size checks below make sense only
            // for a renderer that has a sprite.
            ASSERT_NE(r->sprite(), nullptr) << r->gameObject().name();
            EXPECT_GT(r->size().x, 0.0f);
            EXPECT_GT(r->size().y, 0.0f);
            ++visible;
        }
        // The comparison adds 0 or 1, so a layer with a zero radius contributes nothing to the
        // count.
        for (auto* m : go->GetComponentsInChildren<Engine::MetaballLayer>(true)) visible += m->radius > 0;
        // Particles need a positive start size and a source, which may be a steady rate or a
        // burst; a system with zero rate and one burst still counts.
        for (auto* p : go->GetComponentsInChildren<Engine::ParticleSystem>(true))
            visible += p->startSize.x > 0 && (p->rateOverTime > 0 || !p->bursts.empty());
        // A line needs two points and some width before there is a segment to see.
        for (auto* l : go->GetComponentsInChildren<Engine::LineRenderer>(true))
            visible += l->positionCount() >= 2 && l->startWidth > 0;
        for (auto* t : go->GetComponentsInChildren<Engine::TrailRenderer>(true)) visible += t->startWidth > 0;
        EXPECT_GT(visible, 0);
        Engine::Destroy(go);
        Step();
    }
}

TEST_F(ArtTest, EveryAnimationControllerParses) {
    std::vector<std::string> paths = NamesUnder(ASSETS / "Resources", "PullThePin/Anim");
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Engine::Log::Capture log;
        auto ctl = Engine::Animator::LoadController(path);
        ASSERT_NE(ctl, nullptr);
        EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
        // A controller can parse without errors and still hold nothing to play, so an empty state
        // list is refused separately.
        EXPECT_FALSE(ctl->states.empty());
    }
}

// Each person carries the parts the character code and the level templates reach for, and five faces that
// are five different pictures.
TEST_F(ArtTest, PeopleHaveTheRigAndFiveDistinctFaces) {
    // Paths are resolved from the root of the instance, so renaming or moving one link of the
    // chain, such as Body, breaks the lookups below it.
    const char* parts[] = {"Body/Head/Face",        "Body/Torso",    "Body/ArmFront/HandFront",
                           "Body/ArmBack/HandBack", "Body/LegFront", "Body/LegBack"};
    for (const std::string& p : PEOPLE) {
        SCOPED_TRACE(p);
        Engine::GameObject* go =
            Engine::Instantiate(Engine::Resources::LoadTemplate("PullThePin/Visuals/" + p));
        ASSERT_NE(go, nullptr);
        auto* anim = go->GetComponent<Engine::Animator>();
        ASSERT_NE(anim, nullptr);
        // All six people share this controller, so what the trigger test below finds for the clips
        // on GirlB concerns the same clips for the others.
        EXPECT_EQ(anim->controllerPath, "PullThePin/Anim/Character");
        for (const char* part : parts) EXPECT_NE(go->transform().Find(part), nullptr) << part;
        Engine::Transform* face = go->transform().Find("Body/Head/Face");
        ASSERT_NE(face, nullptr);
        auto* faceRenderer = face->gameObject().GetComponent<Engine::SpriteRenderer>();
        ASSERT_NE(faceRenderer, nullptr);
        // The comparison is between pointers: it expects the rig to start on its Normal face and
        // Load to return the same object for the same name.
        EXPECT_EQ(faceRenderer->sprite(),
                  Engine::Assets::Load<Engine::Sprite>("Sprites/PullThePin/" + p + "FaceNormal"));

        std::vector<Engine::Sprite*> faces;
        for (const std::string& f : FACES)
            faces.push_back(Engine::Assets::Load<Engine::Sprite>("Sprites/PullThePin/" + p + "Face" + f));
        for (size_t i = 0; i < faces.size(); ++i) {
            ASSERT_NE(faces[i], nullptr) << FACES[i];
            // Comparing with earlier faces alone covers each pair once, which makes ten
            // comparisons for five faces. The earlier entries have already been checked for null.
            for (size_t j = 0; j < i; ++j) {
                const auto& a = faces[i]->shapes;
                const auto& b = faces[j]->shapes;
                // The size test comes first so that std::equal does not read past the end of a
                // shorter list. Shapes are compared by position, kind, offset, size and color; two
                // faces differing in some other property would still count as the same.
                bool same =
                    a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) {
                        return x.kind == y.kind && x.offset.x == y.offset.x && x.offset.y == y.offset.y &&
                               x.size.x == y.size.x && x.size.y == y.size.y && x.color == y.color;
                    });
                EXPECT_FALSE(same) << FACES[i] << " looks like " << FACES[j];
            }
        }
        Engine::Destroy(go);
        Step();
    }
}

// The character code sets these triggers; each must lead the rig into a state, and the clips the code waits
// on raise their key-frame events once, at the key frame rather than at the start.
TEST_F(ArtTest, CharacterTriggersReachTheirClipsAndRaiseTheirEvents) {
    // The earliest time lies somewhat after the trigger, so an event raised as soon as the clip
    // starts is caught as an error.
    struct Case {
        const char* trigger;
        const char* state;
        const char* event;  // nullptr: none awaited
        float earliest;     // seconds after the trigger
    };
    // "die" and "pain" lead to different states but raise the same OnDeadEndEvent, so code
    // listening for it cannot tell from the name which clip has ended.
    const Case cases[] = {
        {"idle", "Idle", nullptr, 0},
        {"walk", "Walk", nullptr, 0},
        {"run", "Run", nullptr, 0},
        {"fall", "Fall", nullptr, 0},
        {"win", "Win", "OnWinEndEvent", 0.9f},
        {"lose", "Lose", "OnLoseEndEvent", 0.9f},
        {"die", "Die", "OnDeadEndEvent", 0.9f},
        {"pain", "Pain", "OnDeadEndEvent", 0.7f},
        {"panic", "Panic", nullptr, 0},
        {"freeze", "Freeze", nullptr, 0},
        {"slap", "Slap", "OnSlappingHit", 0.25f},
        {"beingSlap", "BeingSlap", nullptr, 0},
        {"grab", "Grab", "OnCatchedEvent", 0.25f},
        {"pick", "Pick", "OnPickItemEvent", 0.45f},
        {"dance", "Dance", nullptr, 0},
        {"detect", "Detect", nullptr, 0},
        {"give", "Give", "OnGiveItemEndEvent", 0.7f},
        {"attack", "Attack", "OnAttackHitEvent", 0.25f},
        {"tieUp", "TieUp", nullptr, 0},
        {"tieChair", "TieChair", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        Engine::GameObject* go =
            Engine::Instantiate(Engine::Resources::LoadTemplate("PullThePin/Visuals/GirlB"));
        ASSERT_NE(go, nullptr);
        auto* anim = go->GetComponent<Engine::Animator>();
        auto* probe = go->AddComponent<EventProbe>();
        ASSERT_TRUE(anim && probe);
        // The rig is first moved to walking, so that reaching Idle is the work of the trigger and
        // not just the state it was already in.
        if (std::string(c.trigger) == "idle") anim->SetTrigger("walk"), Step(2);
        // Taken after the walking detour, so the delay is measured from the trigger under test.
        float start = Engine::Time::time();
        anim->SetTrigger(c.trigger);
        Step();
        // A single step must be enough for the transition; a controller that waited for the old
        // clip to finish would fail here.
        EXPECT_EQ(anim->currentStateName(), c.state);
        Step(90);  // 1.5 s: every awaited event's key frame has passed
        if (c.event) {
            // Exactly one is wanted: a clip that loops past its key frame, or holds the event
            // twice, would make the waiting code act again.
            EXPECT_EQ(probe->Count(c.event), 1);
            EXPECT_GE(probe->FirstTime(c.event) - start, c.earliest);
        }
        Engine::Destroy(go);
        Step();
    }
}

// The fire sequence triggers "panic" and then "die" half a second later: the death still plays to its end.
TEST_F(ArtTest, BurningThenDyingEndsWithTheDeathEvent) {
    Engine::GameObject* go = Engine::Instantiate(Engine::Resources::LoadTemplate("PullThePin/Visuals/HeroA"));
    ASSERT_NE(go, nullptr);
    auto* anim = go->GetComponent<Engine::Animator>();
    auto* probe = go->AddComponent<EventProbe>();
    anim->SetTrigger("panic");
    // Thirty steps are half a second, at the 60 steps per second that the 90 steps for 1.5 s above
    // imply.
    Step(30);
    EXPECT_EQ(anim->currentStateName(), "Panic");
    anim->SetTrigger("die");
    // Eighty steps are about 1.33 s, which leaves room for an event that comes no sooner than 0.9
    // s after "die".
    Step(80);
    EXPECT_EQ(anim->currentStateName(), "Die");
    // The probe has listened since before "panic", so this also shows that the panic clip raised
    // no death event of its own.
    EXPECT_EQ(probe->Count("OnDeadEndEvent"), 1);
}

// The emote pops its icon in on "show" and away again, without moving the emote from where it was placed;
// every emote number has its icon.
TEST_F(ArtTest, EmotePopsInOnShowAndEveryEmoteHasAnIcon) {
    Engine::GameObject* go = Engine::Instantiate(Engine::Resources::LoadTemplate("PullThePin/Visuals/Emote"));
    ASSERT_NE(go, nullptr);
    // The place is deliberately away from the origin: a clip that animated the root instead of the
    // Icon child would pull it back and show up below.
    go->transform().SetLocalPosition({1.5f, 2.0f, 0});
    Engine::Transform* icon = go->transform().Find("Icon");
    ASSERT_NE(icon, nullptr);
    Step(3);
    // Until "show" is triggered the icon is hidden by a zero scale, while its object still exists
    // and can be found.
    EXPECT_FLOAT_EQ(icon->localScale().x, 0.0f);
    go->GetComponent<Engine::Animator>()->SetTrigger("show");
    Step(30);
    EXPECT_NEAR(icon->localScale().x, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, 2.0f);
    // Together with the 30 steps above this is two seconds after "show", by which time the icon
    // must have shrunk back to exactly zero.
    Step(90);
    EXPECT_FLOAT_EQ(icon->localScale().x, 0.0f);
    for (const char* e : {"EmoteInLove", "EmoteHappy", "EmoteSad", "EmoteAngry", "EmoteAwww"})
        EXPECT_NE(Engine::Assets::Load<Engine::Sprite>(std::string("Sprites/PullThePin/") + e), nullptr) << e;
}
