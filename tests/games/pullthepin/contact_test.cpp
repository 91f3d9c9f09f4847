// Contact between characters needs them to touch with nothing solid between: two characters pressed against
// the two sides of a closed gate never react to each other, however long they stay there; with the gate
// pulled, the same two meet.
#include <gtest/gtest.h>

#include "games/pullthepin/villains.h"
#include "pin_level_fixture.h"

using namespace PinFixture;
using PullThePinGame::Character;
using STATE = Character::STATE;

namespace {

constexpr float GATE_X = 0.1f;

// `left` walks right into the gate, `right` (when it walks) walks left into it; walls close both pens so
// that each keeps coming back to the gate.
json Pair(const std::string& leftType, const std::string& rightType, float rightSpeed) {
    json villainExtra{{"catcher", Ref("a", "Display")},
                      {"dummyParents", Ref("a", "Hold")},
                      {"animator", Ref("a", "Display")}};
    if (leftType == "TopHatGuy") villainExtra["heartTemplate"] = "PullThePin/ItemVisuals/Heart";
    json a = Person("a", "PullThePinGame." + leftType, GATE_X - 0.6f, 0, 0.5f, 1,
                    leftType == "Zombie" ? json::object() : villainExtra);
    if (leftType != "Zombie") {
        a["children"][2]["components"] =
            json::array({Comp("PullThePinGame.HumanAnimationCatcher"),
                         Comp("PullThePinGame.CharacterModel", {{"leftHandPoint", Ref("a", "Display")}}),
                         Comp("Engine.Animator")});
        a["children"].push_back(json{{"name", "Hold"}, {"position", {0.5, 0.3, 0}}});
    }
    json b = Person("b", "PullThePinGame." + rightType, GATE_X + (rightSpeed > 0 ? 0.7f : 0.37f), 0,
                    rightSpeed, -1, {{"boogerDummy", Ref("b", "Display")}});
    return json::array({a, b});
}

struct GateCase {
    const char* left;   // a villain kind, or the hero
    const char* right;  // the hero or the human
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.left << " | gate | " << c.right;
}

class ClosedGate : public PinLevelTest, public ::testing::WithParamInterface<GateCase> {
protected:
    void LoadPair() {
        const GateCase& c = GetParam();
        json others = json::array(
            {Block("floor", 0, -0.25f, 16, 0.5f), Block("pit", 0, -6, 40, 1, "DeadZone", true),
             Block("wallL", GATE_X - 1.6f, 1.5f, 0.3f, 3), Block("wallR", GATE_X + 1.7f, 1.5f, 0.3f, 3),
             Block("gate", GATE_X, 1.5f, 0.12f, 3, "PinBody")});
        json templates{{"hitFXTemplate", "PullThePin/Effects/HitFX"},
                       {"explosionFXTemplate", "PullThePin/Effects/ExplosionFX"},
                       {"duckPref", "PullThePin/SubChars/Duck"},
                       {"fatGuyPref", "PullThePin/SubChars/FatGuy"},
                       {"boogerTemplate", "PullThePin/Projectiles/Booger"},
                       {"footballTemplate", "PullThePin/Projectiles/Football"},
                       {"poisonTemplate", "PullThePin/Projectiles/PoisonBottle"},
                       {"sandwichTemplate", "PullThePin/Projectiles/SandWich"}};
        const bool heroRight = std::string(c.right) == "Zombie";
        ASSERT_NE(LoadLevel(Level(Pair(c.left, c.right, heroRight ? 0.5f : 0.0f), json::array(), others,
                                  templates)),
                  nullptr);
        Begin();
        a = Find<Character>("a");
        b = Find<Character>("b");
        ASSERT_TRUE(a && b);
    }
    // Whether either has reacted to the other: a villain's grab, attack or courting, a death, a win.
    bool Reacted() const {
        if (game->HasEnd()) return true;
        for (const Character* c : {a, b}) {
            switch (c->GetState()) {
                case STATE::GRAB:
                case STATE::ATTACK:
                case STATE::GIVE:
                case STATE::BEING_SLAP:
                case STATE::SLAP:
                case STATE::DEAD:
                case STATE::WIN:
                case STATE::DANCE:
                    return true;
                default:
                    break;
            }
        }
        return false;
    }
    Character *a = nullptr, *b = nullptr;
};

TEST_P(ClosedGate, KeepsTheTwoApartUntilItIsPulled) {
    LoadPair();
    // Both reach the gate and keep pressing on it.
    float closest = 100;
    for (int i = 0; i < 1200 && !HasFailure(); ++i) {  // 120 s
        StepSeconds(0.1f);
        closest = std::min(closest, b->transform().position().x - a->transform().position().x);
        ASSERT_FALSE(Reacted()) << GetParam().left << " and " << GetParam().right
                                << " met through the gate after " << i * 0.1f << " s";
    }
    EXPECT_LT(closest, 0.8f) << "the two never came up to the gate";
    Object("gate")->SetActive(false);
    game->TriggerPinAction();
    EXPECT_TRUE(runtime->RunUntil([&] { return Reacted(); }, 600)) << "with the gate gone they never met";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ClosedGate,
                         ::testing::Values(GateCase{"Solider", "Zombie"}, GateCase{"Solider", "Human"},
                                           GateCase{"Prisoner", "Zombie"}, GateCase{"Prisoner", "Human"},
                                           GateCase{"BullyGuy", "Zombie"}, GateCase{"BullyGuy", "Human"},
                                           GateCase{"FootballPlayer", "Zombie"},
                                           GateCase{"FootballPlayer", "Human"},
                                           GateCase{"TopHatGuy", "Zombie"}, GateCase{"TopHatGuy", "Human"},
                                           GateCase{"MadScientist", "Zombie"},
                                           GateCase{"MadScientist", "Human"}, GateCase{"Zombie", "Human"}),
                         [](const ::testing::TestParamInfo<GateCase>& i) {
                             return std::string(i.param.left) + "_" + i.param.right;
                         });

}  // namespace
