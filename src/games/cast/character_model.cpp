/*
 * Paints a character from its current expression and the chosen skin. SetFace is the one place
 * that touches the renderers; ApplyTheme only rewrites the body colours and then calls it to show
 * them. LateUpdate feeds it expressions from animationFace, but only when that value changes.
 */
#include "games/cast/character_model.h"

#include "economy/shop_info.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(CharacterModel, "PullThePinGame.CharacterModel", Engine::Component);

void CharacterModel::Serialize(Engine::Fields& f) {
    f("faceRenderer", faceRenderer);
    f("bodyRenderers", bodyRenderers);
    f.Enum("type", type, {{"NONE", CharType::NONE}, {"BOY", CharType::BOY}, {"GIRL", CharType::GIRL}});
    f("_shop", _shop);
    f("faceMaterials", faceMaterials);
    f("bodyMaterials", bodyMaterials);
    f("rightHandPoint", rightHandPoint);
    f("leftHandPoint", leftHandPoint);
    f("animationFace", animationFace);
}

void CharacterModel::LateUpdate() {
    if (animationFace == appliedAnimationFace) return;
    appliedAnimationFace = animationFace;
    // An out-of-range value is still remembered as applied, so a clip that goes 1, -1, 1 puts face
    // 1 on twice.
    if (animationFace >= 0 && animationFace <= static_cast<int>(FaceID::FIRE))
        SetFace(static_cast<FaceID>(animationFace));
}

void CharacterModel::Awake() {
    if (!_shop && type != CharType::NONE) _shop = ShopInfo::Shared();
    ApplyTheme();
    // Needed even after ApplyTheme, which returns before its own SetFace when the type is NONE or
    // no skin is found.
    SetFace(curFace);
}

void CharacterModel::ApplyTheme() {
    if (type == CharType::NONE || !_shop) return;
    const ShopCharacterData* skin = _shop->GetCharacterData();
    if (!skin) return;
    Engine::Color c = type == CharType::BOY ? skin->boyMaterial : skin->girlMaterial;
    for (auto& m : bodyMaterials) m = c;
    SetFace(curFace);
}

// The expression is recorded even when it has no picture: the old picture then stays, nullptr is
// returned, and the body colour is still updated. FIRE with fewer than two body colours leaves the
// body as it was.
Engine::Sprite* CharacterModel::SetFace(FaceID f) {
    curFace = f;
    size_t i = static_cast<size_t>(f);
    Engine::Sprite* face = i < faceMaterials.size() ? faceMaterials[i] : nullptr;
    if (faceRenderer && face) faceRenderer->SetSprite(face);
    size_t b = f == FaceID::FIRE ? 1 : 0;
    if (b < bodyMaterials.size())
        for (auto& r : bodyRenderers)
            if (r) r->color = bodyMaterials[b];
    return face;
}

void CharacterModel::AttachedToLeftHand(Engine::Transform* obj, bool worldPositionStays) {
    if (obj && leftHandPoint) obj->SetParent(leftHandPoint.get(), worldPositionStays);
}

void CharacterModel::AttachedToRightHand(Engine::Transform* obj, bool worldPositionStays) {
    if (obj && rightHandPoint) obj->SetParent(rightHandPoint.get(), worldPositionStays);
}

}  // namespace PullThePinGame
