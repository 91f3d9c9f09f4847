#pragma once
// Places one villain, chosen at random (the game's seeded source) among its templates, at its own spot with
// its own walking speed, so that a level can show a different villain on every play.
#include <vector>

#include "games/pullthepin/game_item.h"
#include "platform/engine/resources.h"

namespace PullThePinGame {

class Character;

class BadBoySpawner : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void BeginGame() override;

    Character* BadBoy() const { return badBoy.get(); }
    int ChosenIndex() const { return chosen; }

    std::vector<Engine::TemplateRef> badBoyPref;
    float speed = 1.0f;

private:
    Engine::Ref<Character> badBoy;
    int chosen = -1;
};

}  // namespace PullThePinGame
