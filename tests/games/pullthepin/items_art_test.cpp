// The art and templates of the weapons, hazards and villains: everything loads and builds without errors,
// the villains' attack clips raise their blows again and again, the grab and give clips raise theirs, and
// the six villains and their faces are different pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "games/cast/human_animation_catcher.h"
#include "games/pullthepin/villain.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace fs = std::filesystem;

namespace {

const fs::path ASSETS = fs::path(QUARTET_SOURCE_DIR) / "assets";
// These strings are joined into asset paths: Prisoner gives the template
// PullThePin/Villains/Prisoner and sprites such as PrisonerTorso and PrisonerFaceSad. They have to
// match the file names exactly, odd spellings included.
const std::vector<std::string> VILLAINS = {"Solider",        "Prisoner",  "BullyGuy",
                                           "FootballPlayer", "TopHatGuy", "MadScientist"};

std::vector<std::string> NamesUnder(const fs::path& base, const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(base / dir))
        if (e.is_regular_file() && e.path().extension() == ".json")
            names.push_back(fs::relative(e.path(), base).replace_extension().generic_string());
    // Directory iteration has no fixed order, so sorting keeps the order of the checks the same on
    // each run.
    std::sort(names.begin(), names.end());
    return names;
}

// Warnings count as errors here. The comparison relies on LogLevel being ordered by severity.
int Errors(const Engine::Log::Capture& log) {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                          [](auto& l) { return l.level >= Engine::LogLevel::WARNING; }));
}

class ItemsArtTest : public EngineTest {};

TEST_F(ItemsArtTest, EverySpriteVisualControllerAndTemplateLoadsCleanly) {
    for (const std::string& name : NamesUnder(ASSETS / "Data", "Sprites/PullThePinItems")) {
        SCOPED_TRACE(name);
        // A new capture for each asset ties the count to the name in SCOPED_TRACE; one shared
        // capture would blame later assets for earlier messages.
        Engine::Log::Capture log;
        auto* s = Engine::Assets::Load<Engine::Sprite>(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Errors(log), 0);
        // The width check catches a sprite that loads without complaint but has next to nothing to
        // draw.
        EXPECT_GT(s->bounds().width, 0.05f);
    }
    for (const std::string& path : NamesUnder(ASSETS / "Resources", "PullThePin/ItemAnim")) {
        SCOPED_TRACE(path);
        Engine::Log::Capture log;
        ASSERT_NE(Engine::Animator::LoadController(path), nullptr);
        EXPECT_EQ(Errors(log), 0);
    }
    std::vector<std::string> templates = NamesUnder(ASSETS / "Resources", "PullThePin/ItemVisuals");
    for (const char* dir : {"Projectiles", "Weapons", "Hazards", "Villains"}) {
        auto more = NamesUnder(ASSETS / "Resources", std::string("PullThePin/") + dir);
        // An empty folder would add nothing to the loop below and pass unnoticed, so each of the
        // four must hold at least one template.
        EXPECT_FALSE(more.empty()) << dir;
        templates.insert(templates.end(), more.begin(), more.end());
    }
    for (const std::string& path : templates) {
        SCOPED_TRACE(path);
        Engine::Log::Capture log;
        Engine::GameObject* go = Engine::Instantiate(Engine::Resources::LoadTemplate(path));
        ASSERT_NE(go, nullptr);
        // One step runs before the log is read, so that messages from the first frame count as
        // well as those from building the object.
        Step();
        // Calling front() on an empty list is undefined, hence the test for empty(). The text
        // shown is the first line captured, which may be of a lower level than those counted.
        EXPECT_EQ(Errors(log), 0) << (log.lines().empty() ? "" : log.lines().front().text);
        int shown = 0;
        // Each renderer that has a sprite adds 1. Single renderers may be without one, as long as
        // the whole object shows something.
        for (auto* r : go->GetComponentsInChildren<Engine::SpriteRenderer>(true))
            shown += r->sprite() != nullptr;
        // The spawner shows the villain it chose; everything else draws its own art.
        EXPECT_GT(shown, 0);
        Engine::Destroy(go);
        Step();
    }
}

// A villain's attack holds for good, so its clip loops and each loop raises the blow again; the grab and
// the give raise theirs once.
TEST_F(ItemsArtTest, VillainClipsRaiseTheirBlowsAtTheirKeyFrames) {
    for (const std::string& who : VILLAINS) {
        SCOPED_TRACE(who);
        Engine::GameObject* go =
            Engine::Instantiate(Engine::Resources::LoadTemplate("PullThePin/Villains/" + who));
        ASSERT_NE(go, nullptr);
        auto* v = go->GetComponent<PullThePinGame::Villain>();
        ASSERT_TRUE(v && v->GetAnimator());
        Engine::Animator* anim = v->GetAnimator();
        auto* catcher = anim->GetComponent<PullThePinGame::HumanAnimationCatcher>();
        ASSERT_NE(catcher, nullptr);
        // The listeners hold references to these counters. They are declared inside the loop body
        // so that they outlive the villain, which is destroyed at the end of the same pass.
        int blows = 0, grabs = 0, gives = 0;
        // Solider and Prisoner strike through PunchHitEvent, the other four through ThrowEvent. A
        // new villain that punches has to be added here, or its blows would stay at 0.
        bool punches = who == "Solider" || who == "Prisoner";
        (punches ? catcher->PunchHitEvent : catcher->ThrowEvent).AddListener([&] { ++blows; });
        catcher->CatchedEvent.AddListener([&] { ++grabs; });
        catcher->GiveItemEndEvent.AddListener([&] { ++gives; });
        anim->SetTrigger("attack");
        runtime->StepSeconds(2.5f);
        EXPECT_EQ(anim->currentStateName(), "Attack");
        // Only a lower bound is asked for, since the exact number depends on the length of the
        // clip. Two blows are enough to show that it repeats.
        EXPECT_GE(blows, 2);
        // This trigger also has to lead out of the looping attack. The count must be exactly 1, so
        // a grab clip that looped and raised its event again within the second would fail.
        anim->SetTrigger("grab");
        runtime->StepSeconds(1.0f);
        EXPECT_EQ(grabs, 1);
        anim->SetTrigger("give");
        runtime->StepSeconds(1.0f);
        EXPECT_EQ(gives, 1);
        Engine::Destroy(go);
        Step();
    }
}

// Told apart at a glance: each villain wears its own torso and headgear, and its five faces differ.
TEST_F(ItemsArtTest, SixVillainsAndTheirFacesAreDifferentPictures) {
    // Builds a text from the kind, offset, width and red value of each shape, in order. Height,
    // green and blue are left out, so sprites that differ only in those get the same key and count
    // as the same picture.
    auto key = [](const Engine::Sprite* s) {
        std::string k;
        for (const auto& sh : s->shapes)
            k += std::to_string(int(sh.kind)) + ":" + std::to_string(sh.offset.x) + "," +
                 std::to_string(sh.offset.y) + "," + std::to_string(sh.size.x) + "," +
                 std::to_string(sh.color.r) + ";";
        return k;
    };
    std::set<std::string> looks;
    for (const std::string& who : VILLAINS) {
        SCOPED_TRACE(who);
        auto* torso = Engine::Assets::Load<Engine::Sprite>("Sprites/PullThePinItems/" + who + "Torso");
        auto* hat = Engine::Assets::Load<Engine::Sprite>("Sprites/PullThePinItems/" + who + "Hat");
        ASSERT_TRUE(torso && hat);
        // Torso and hat form one key, so two villains may share one of them as long as the other
        // differs.
        looks.insert(key(torso) + key(hat));
        // The set starts empty for each villain and drops duplicates, so it reaches 5 only if all
        // five faces differ. Faces are not compared between villains.
        std::set<std::string> faces;
        for (const char* f : {"Normal", "Happy", "Sad", "Angry", "Fire"}) {
            auto* s = Engine::Assets::Load<Engine::Sprite>("Sprites/PullThePinItems/" + who + "Face" + f);
            ASSERT_NE(s, nullptr) << f;
            faces.insert(key(s));
        }
        EXPECT_EQ(faces.size(), 5u);
    }
    EXPECT_EQ(looks.size(), VILLAINS.size());
}

}  // namespace
