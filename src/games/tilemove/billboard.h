#pragma once
// Keeps flat character art upright toward the camera on a 3D board: the object takes the camera's rotation
// every frame, so the pictures of the pin-pulling people read undistorted from any viewing angle. With
// `mirrorByHeading` it shows the art mirrored while its parent (the turned display) heads to the screen's
// left, which is how a flat person turns around.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Engine {
class Camera;
}

namespace TileMoveGame {

class Billboard : public Engine::Component {
public:
    void Serialize(Engine::Fields& f) override;
    void LateUpdate() override;

    bool mirrorByHeading = true;
    bool IsMirrored() const { return mirrored; }

private:
    bool mirrored = false;
    // The view found once (finding it walks every object of the loaded scenes), again only once it is gone.
    Engine::Ref<Engine::Camera> view_;
};

}  // namespace TileMoveGame
