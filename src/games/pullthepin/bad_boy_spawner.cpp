#include "games/pullthepin/bad_boy_spawner.h"

#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "platform/engine/engine.h"

namespace PullThePinGame {

QUARTET_COMPONENT(BadBoySpawner, "PullThePinGame.BadBoySpawner", GameItem);

void BadBoySpawner::Serialize(Engine::Fields& f) {
    f("badBoyPref", badBoyPref);
    f("speed", speed);
}

void BadBoySpawner::Awake() {
    if (badBoyPref.empty()) return;
    chosen = Engine::Random::Range(0, static_cast<int>(badBoyPref.size()));
    Engine::GameObject* go = Engine::Instantiate(badBoyPref[static_cast<size_t>(chosen)], &transform());
    if (!go) return;
    badBoy = go->GetComponent<Character>();
    if (badBoy) badBoy->SetSpeed(speed);
}

void BadBoySpawner::BeginGame() {
    GameItem::BeginGame();
    // The controller's own search may already have found and begun the villain under the spawner; an
    // item is begun once.
    if (game && badBoy && badBoy->GetGame() != game.get()) game->AddObject(badBoy.get());
}

}  // namespace PullThePinGame
