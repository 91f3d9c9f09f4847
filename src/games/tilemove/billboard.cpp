/*
 * Gives its object the main camera's rotation after each frame's updates, so that a flat picture
 * faces the screen, and can turn it over to follow its parent's heading.
 */
#include "games/tilemove/billboard.h"

#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace TileMoveGame {

QUARTET_COMPONENT(Billboard, "TileMoveGame.Billboard", Engine::Component);

void Billboard::Serialize(Engine::Fields& f) {
    f("mirrorByHeading", mirrorByHeading);
}

void Billboard::LateUpdate() {
    // The camera is kept and searched for again only when the reference is empty.
    if (!view_) view_ = Engine::Camera::main();
    Engine::Camera* cam = view_.get();
    if (!cam) return;
    const Engine::Transform& view = cam->transform();
    if (mirrorByHeading && transform().parent()) {
        // Heading across the screen decides; heading toward or away from the camera keeps the last side.
        float across = Engine::Vec3::Dot(transform().parent()->forward(), view.right());
        // Between -0.2 and 0.2 nothing changes, so a heading that wavers around 0 does not
        // flicker.
        if (across < -0.2f) mirrored = true;
        if (across > 0.2f) mirrored = false;
    }
    Engine::Quat r = view.rotation();
    if (mirrored) r = r * Engine::Quat::AngleAxis(180, {0, 1, 0});
    if (transform().rotation() != r) transform().SetRotation(r);
}

}  // namespace TileMoveGame
