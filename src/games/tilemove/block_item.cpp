/*
 * Carries a tile through being lit, picked up, dragged and put down. A tile keeps two targets: a
 * home for its own transform and a resting or raised position for its display. Picking up, putting
 * down and trading change only these targets, and the frame update moves the transforms toward
 * them. When a held tile touches another, the two exchange homes and the game is asked to swap
 * their IDs, so the displaced tile glides off by itself. Awake has to come first, since it reads
 * the scene positions on which the targets are built.
 */
#include "games/tilemove/block_item.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "games/tilemove/game.h"
#include "games/tilemove/motion.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace TileMoveGame {

QUARTET_COMPONENT(BlockItem, "TileMoveGame.BlockItem", GameItem);

Game* GameItem::GetGame() const {
    return game.get();
}

void BlockItem::Serialize(Engine::Fields& f) {
    f("display", display);
    f("platform", platform);
    f("walls", walls);
    f("shadow", shadow);
    f("activeMaterials", activeMaterials);
    f("deactiveMaterials", deactiveMaterials);
    f("RaycastDir", RaycastDir);
    f("floatingRate", floatingRate);
}

void BlockItem::Awake() {
    defaultPosition = transform().position();
    if (display) defaultDisplay = display->localPosition();
    displayPosition = defaultDisplay;
    colliderLayer = Engine::Layers::NameToLayer("Collider");
    // A tile starts dim whatever its data shows, so that lighting it is always a visible change.
    isActive = false;
    // Called directly because DeactiveBlock would return at once while isActive is false.
    ApplyMaterials(deactiveMaterials);
    UpdateShadow();
}

namespace {
// Applied every frame while the board is checked: a renderer that already shows the material is left as it
// is.
void Show(Engine::MeshRenderer& r, Engine::Material* m) {
    // Only a single matching material counts as already shown, so a renderer carrying several is
    // set as well.
    if (r.sharedMaterials().size() != 1 || r.sharedMaterial() != m) r.SetSharedMaterial(m);
}
}  // namespace

void BlockItem::ApplyMaterials(const std::vector<Engine::Material*>& m) {
    if (m.size() > PLATFORM_ID && m[PLATFORM_ID] && platform) Show(*platform, m[PLATFORM_ID]);
    if (m.size() > WALL_ID && m[WALL_ID])
        for (auto& w : walls)
            if (w) Show(*w, m[WALL_ID]);
}

void BlockItem::ActiveBlock() {
    if (isActive) return;
    isActive = true;
    ApplyMaterials(activeMaterials);
}

void BlockItem::DeactiveBlock() {
    if (!isActive) return;
    isActive = false;
    ApplyMaterials(deactiveMaterials);
}

void BlockItem::ActiveItem() {
    if (isHolding) return;
    isHolding = true;
    TriggerFloating(-1);
}

void BlockItem::DeactiveItem() {
    if (!isHolding) return;
    isHolding = false;
    DisableFloating();
}

void BlockItem::TriggerFloating(float overrideRate) {
    // The rate outlasts the hold, so the display also sinks at the rate its last lift chose.
    floatingRate = overrideRate == -1 ? 10.0f : overrideRate;
    displayPosition = defaultDisplay + Engine::Vec3{0, FLOATING_POINT, 0};
}

void BlockItem::DisableFloating() {
    displayPosition = defaultDisplay;
}

void BlockItem::UpdateGame(float dt) {
    GameItem::UpdateGame(dt);
    Engine::Transform& t = transform();
    Engine::Vec3 aim = displayPosition;
    // A tile put down away from its home stays up until it is nearly there, so that it never sinks into a
    // neighbour on its way.
    if (display && !isHolding && display->localPosition().y > aim.y &&
        Engine::Vec3::Distance(t.position(), defaultPosition) > SETTLE_DISTANCE)
        aim.y = display->localPosition().y;
    if (display && display->localPosition() != aim) {
        display->SetLocalPosition(ApproachVector(display->localPosition(), aim, floatingRate * dt));
        UpdateShadow();
    }
    // While held, the tile's position belongs to the drag; the glide below would pull it back
    // toward its home.
    if (isHolding) return;
    if (t.position() != defaultPosition)
        t.SetPosition(ApproachVector(t.position(), defaultPosition, MOVE_RATE * dt));
}

// The shadow darkens and tightens as the display rises, and is gone at rest.
void BlockItem::UpdateShadow() {
    if (!shadow || !display) return;
    // With the display 0.25 above rest, lift is 0.25 / 0.5 = 0.5, which gives alpha 0.19 and scale
    // 0.94.
    float lift = std::clamp((display->localPosition().y - defaultDisplay.y) / FLOATING_POINT, 0.0f, 1.0f);
    Engine::GameObject& go = shadow->gameObject();
    if (lift < 0.02f) {
        if (go.activeSelf()) go.SetActive(false);
        return;
    }
    if (!go.activeSelf()) go.SetActive(true);
    if (Engine::Material* m = shadow->material()) {
        Engine::Color c = m->color();
        c.a = 0.38f * lift;
        m->SetColor(c);
    }
    float s = 1.0f - 0.12f * lift;
    go.transform().SetLocalScale({s, 1, s});
}

void BlockItem::OnTriggerEnter(Engine::Collider& other) {
    // Only the held tile answers, so a contact reported to both tiles still trades homes once.
    if (!isHolding || other.gameObject().layer != colliderLayer) return;
    Engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    auto* tile = body->GetComponent<BlockItem>();
    if (!tile || tile == this) return;
    Engine::Vec3 mine = defaultPosition;
    // No transform moves here. The other tile, not being held, glides to its new home in its own
    // updates, while this one stays under the finger and goes home once released.
    defaultPosition = tile->defaultPosition;
    tile->defaultPosition = mine;
    if (Game* g = GetGame()) {
        g->SwapIDs(tile->ID, ID);
        g->TriggerWaitCheckStatus();
    }
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_POP_BUBBLE);
}

}  // namespace TileMoveGame
