#include "games/pullthepin/bullet.h"

#include "platform/engine/engine.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Bullet, "PullThePinGame.Bullet", GameItem);

void Bullet::Serialize(Engine::Fields& f) { f("speed", speed); }

}  // namespace PullThePinGame
