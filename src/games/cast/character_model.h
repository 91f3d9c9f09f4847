#pragma once
// The look of a character's body: its face picture per expression, its body colour (normal or burnt, tinted
// by the chosen character skin) and the hand points that hold things.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class ShopInfo;
namespace Engine {
class SpriteRenderer;
class Sprite;
}  // namespace Engine

namespace PullThePinGame {

enum class CharType : int { NONE = 0, BOY = 1, GIRL = 2 };
enum class FaceID : int { NORMAL = 0, HAPPY = 1, SAD = 2, ANGRY = 3, FIRE = 4 };

class CharacterModel : public Engine::Component {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void LateUpdate() override;

    // Puts the face of `f` on (and the burnt body for FIRE); returns the face picture put in place.
    Engine::Sprite* SetFace(FaceID f);
    FaceID CurrentFace() const { return curFace; }
    void AttachedToLeftHand(Engine::Transform* obj, bool worldPositionStays);
    void AttachedToRightHand(Engine::Transform* obj, bool worldPositionStays);
    // Applies the chosen character skin to the body (characters of type NONE keep their own colours).
    void ApplyTheme();

    Engine::Ref<Engine::SpriteRenderer> faceRenderer;
    // The body parts tinted with the body colour.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> bodyRenderers;
    CharType type = CharType::NONE;
    ShopInfo* _shop = nullptr;
    std::vector<Engine::Sprite*> faceMaterials;  // by FaceID
    std::vector<Engine::Color> bodyMaterials;    // [0] normal, [1] burnt
    Engine::Ref<Engine::Transform> rightHandPoint, leftHandPoint;
    FaceID curFace = FaceID::NORMAL;
    // Set by animation key frames (a FaceID, or -1): a new value puts that face on once, so clips can show
    // joy or pain while the code's own SetFace calls still win between them.
    int animationFace = -1;

private:
    int appliedAnimationFace = -1;
};

}  // namespace PullThePinGame
