/*
 * Gives the heavy items their level data and their few reactions: a rolling rock deletes itself on
 * touching a dead zone, and a toilet keeps its occupied and hidden flags for others to set.
 */
#include "games/pullthepin/obstacle_item.h"

#include "audio/sound_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace PullThePinGame {

// The base GameItem is registered here too, along with the types that name it as parent.
QUARTET_COMPONENT(GameItem, "PullThePinGame.GameItem", Engine::Component);
QUARTET_COMPONENT(ObstacleItem, "PullThePinGame.ObstacleItem", GameItem);
QUARTET_COMPONENT(Toilet, "PullThePinGame.Toilet", ObstacleItem);
QUARTET_COMPONENT(RollingRock, "PullThePinGame.RollingRock", ObstacleItem);

void ObstacleItem::Serialize(Engine::Fields& f) {
    f.Enum("Type", Type,
           {{"ANVIL", OBSTACLE_TYPE::ANVIL},
            {"TOILET", OBSTACLE_TYPE::TOILET},
            {"ROLLING_ROCK", OBSTACLE_TYPE::ROLLING_ROCK}});
    f("body", body);
}

void RollingRock::Awake() {
    deadZoneLayer = Engine::Layers::NameToLayer("DeadZone");
}

void RollingRock::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (other.gameObject().layer == deadZoneLayer) Delete();
}

void Toilet::Serialize(Engine::Fields& f) {
    // Without the base call, Type and body would not be read for a toilet.
    ObstacleItem::Serialize(f);
    f("animator", animator);
    f("flushPoint", flushPoint);
}

void Toilet::SetOccupied(bool b) {
    if (b)
        if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_TOILET_FLUSH);
    isOccupied = b;
}

void Toilet::Hide() {
    // The flag is set even when there is no animator, so repeated calls never fire the trigger
    // twice.
    if (isHidden) return;
    isHidden = true;
    if (animator) animator->SetTrigger("hide");
}

}  // namespace PullThePinGame
