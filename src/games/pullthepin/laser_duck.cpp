/*
 * Recasts a duck's ray each frame as a chain of straight segments, killing what it crosses and
 * keeping the drawn line and the spark in step. UpdateGame supplies the origin, direction and
 * ignored object; RayForward casts one segment and either ends the chain or rewrites those three
 * by reference for the next. points[0] is the eye and points[latestIndex] the end of the segment
 * being cast. BeginGame has to fill points first, since UpdateGame does nothing with fewer than
 * two. During play the line renderer gets new points only when pointsChanged is set.
 */
#include "games/pullthepin/laser_duck.h"

#include "audio/sound_system.h"
#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/mirror_pin.h"
#include "games/pullthepin/ray_hits.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"

namespace PullThePinGame {

QUARTET_COMPONENT(LaserDuck, "PullThePinGame.LaserDuck", GameItem);

namespace {
void Impact(Engine::Phone::UIFeedbackType haptic) {
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_IMPACT_HARD_1, ExSoundIDs::SFX_IMPACT_HARD_3);
    Engine::Phone::HapticFeedback::Generate(haptic);
}
Engine::Vec3 At(Engine::Vec2 p, float z) {
    return {p.x, p.y, z};
}
}  // namespace

void LaserDuck::Serialize(Engine::Fields& f) {
    f("rayLine", rayLine);
    f("display", display);
    f("eyePoint", eyePoint);
    f("deadFXPoint", deadFXPoint);
    f("sparkFX", sparkFX);
}

void LaserDuck::Awake() {
    characterLayer = Engine::Layers::NameToLayer("Character");
    obstacleLayer = Engine::Layers::NameToLayer("Obstacle");
    // "Ghost" is left out, so a character that has moved to that layer is not hit by later casts.
    layerMask = Engine::Layers::GetMask({"Ground", "PinBody", "Character", "Obstacle"});
}

void LaserDuck::BeginGame() {
    GameItem::BeginGame();
    Engine::Vec3 eye = eyePoint ? eyePoint->position() : transform().position();
    // Two equal points make a line of no length until the first UpdateGame, and give SetEnd a
    // valid index 1.
    points.assign(2, eye);
    latestIndex = 1;
    if (rayLine) rayLine->SetPositions(points);
    if (game) game->InitializeExplosionPool();
}

void LaserDuck::UpdateGame(float) {
    if (!Engine::Physics2D::autoSimulation() || isDeleted || !eyePoint || !display || points.size() < 2)
        return;
    Engine::Vec3 eye = eyePoint->position();
    if (!(points[0] == eye)) {
        points[0] = eye;
        pointsChanged = true;
    }
    // Only the counters restart each frame; points keeps last frame's values, so SetEnd can tell
    // whether anything moved.
    contactMirrorCount = 0;
    latestIndex = 1;
    Engine::Vec2 from = eye.xy();
    Engine::Vec2 dir = display->right().xy().Normalized();
    // The first segment starts at the duck's own eye, so its colliders are skipped. After a
    // reflection the mirror takes this place, and the duck can be hit by its own ray.
    Engine::GameObject* ignore = &gameObject();
    // The work is done in the condition. Bounces 0 to 16 allow at most 17 casts.
    for (int bounce = 0; bounce <= MAX_REFLECTIONS && RayForward(from, dir, ignore); ++bounce) {
    }
    if (isDeleted) return;
    // n reflections need n + 2 points: the eye, n mirror contacts and the end. Going from three
    // mirrors to two cuts the list from 5 points to 4.
    size_t keep = static_cast<size_t>(contactMirrorCount) + 2;
    if (points.size() > keep) {
        points.resize(keep);
        pointsChanged = true;
    }
    if (pointsChanged && rayLine) rayLine->SetPositions(points);
    pointsChanged = false;
}

void LaserDuck::SetEnd(Engine::Vec3 p) {
    Engine::Vec3& end = points[static_cast<size_t>(latestIndex)];
    if (end == p) return;
    end = p;
    pointsChanged = true;
}

// Call this after SetEnd: a newly added point copies the contact SetEnd has just stored. A point
// left from last frame is reused and overwritten by the next SetEnd.
void LaserDuck::ContactMirror() {
    ++latestIndex;
    ++contactMirrorCount;
    // The new segment starts where the old one ended.
    if (points.size() <= static_cast<size_t>(latestIndex))
        points.push_back(points[static_cast<size_t>(latestIndex) - 1]);
    pointsChanged = true;
}

bool LaserDuck::RayForward(Engine::Vec2& from, Engine::Vec2& dir, Engine::GameObject*& ignore) {
    if (isDeleted) return false;
    // Physics hits are 2D, so every point takes the eye's depth.
    float z = points[0].z;
    // The loop takes hits in list order and returns at the first one that turns or stops the ray,
    // so it relies on the nearest coming first.
    std::vector<Engine::RaycastHit2D> hits = RaycastAllNow(from, dir, RAYCAST_LENGTH, layerMask);
    if (hits.empty()) {
        SetEnd(At(from + dir * RAYCAST_LENGTH, z));
        StopSpark();
        return false;
    }
    // Layers as the ray found them: a character it kills leaves for "Ghost" while its other colliders are
    // still ahead in the list.
    layersSeen.clear();
    // The -1 for a missing collider keeps layersSeen aligned with hits by index.
    for (const auto& hit : hits) layersSeen.push_back(hit.collider ? hit.collider->gameObject().layer : -1);
    bool met = false;
    Character* lastKilled = nullptr;
    for (size_t i = 0; i < hits.size(); ++i) {
        const Engine::RaycastHit2D& hit = hits[i];
        if (!hit.collider) continue;
        Engine::GameObject& go = hit.collider->gameObject();
        int layer = layersSeen[i];
        if (go.scene() != gameObject().scene()) continue;
        // Without this test a reflected segment, which starts on the glass, could meet the same
        // mirror again at once.
        if (ignore && go.transform().IsChildOf(&ignore->transform())) continue;
        if (layer == characterLayer) {
            // The ray passes through characters, killing each.
            if (Character* c = go.GetComponentInParent<Character>(); c && c != lastKilled) {
                // One character can own several colliders. Hits on A, A, B give two kills and two
                // effects, not three.
                lastKilled = c;
                c->TriggerDead();
                if (game) game->GenerateHitFXAt(At(hit.point, z));
                Impact(Engine::Phone::UIFeedbackType::ImpactMedium);
            }
            met = true;
            continue;
        }
        // A mirror slider's glass reflects, on "Obstacle" as on "Ground" (the sliders' solid glass).
        if (go.GetComponentInParent<MirrorPin>()) {
            // The incoming ray mirrored across the mirror's surface line.
            Engine::Vec2 r = go.transform().right().xy().Normalized();
            // Keeps the part of dir along the surface and flips the part across it. With r = (1,
            // 0) and dir = (0.6, -0.8), the dot product is 0.6 and the result (0.6, 0.8).
            Engine::Vec2 out = (r * (2.0f * Engine::Vec2::Dot(dir, r)) - dir).Normalized();
            SetEnd(At(hit.point, z));
            ContactMirror();
            from = hit.point;
            dir = out;
            ignore = &go;
            return true;
        }
        if (layer == obstacleLayer) {
            if (LaserDuck* duck = go.GetComponentInParent<LaserDuck>()) {
                duck->TriggerDead();
                Impact(Engine::Phone::UIFeedbackType::ImpactMedium);
                // TriggerDead has already hidden this duck's line and stopped its spark, so
                // nothing may be drawn after it.
                if (duck == this) return false;
                met = true;
                continue;
            }
            if (!hit.collider->attachedRigidbody()) {
                met = true;
                continue;
            }
        }
        // Ground, pins and solid obstacles end the ray.
        SetEnd(At(hit.point, z));
        PlaySpark();
        return false;
    }
    if (met)
        PlaySpark();
    else {
        SetEnd(At(from + dir * RAYCAST_LENGTH, z));
        StopSpark();
    }
    return false;
}

void LaserDuck::PlaySpark() {
    if (!sparkFX) return;
    sparkFX->transform().SetPosition(points[static_cast<size_t>(latestIndex)]);
    // The spark is moved on each call but started only when idle, or it would restart every frame.
    if (!sparkFX->isPlaying()) sparkFX->Play();
}

void LaserDuck::StopSpark() {
    if (sparkFX && sparkFX->isPlaying()) sparkFX->Stop();
}

void LaserDuck::TriggerDead() {
    // Once isDeleted is set, further hits on the same duck do nothing, so it bursts once.
    if (!game || isDeleted) return;
    if (deadFXPoint) game->GenerateExplosionFXAt(deadFXPoint->position());
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_IMPACT_HARD_1, ExSoundIDs::SFX_IMPACT_HARD_3);
    Delete();
    // Its ray goes with it.
    if (rayLine) rayLine->SetEnabled(false);
    StopSpark();
}

}  // namespace PullThePinGame
