#pragma once
// Keeps a level's board clear of the game view's HUD.
//
// The HUD pins its level title, coin counter and dialog box to the top edge and its buttons to the bottom
// edge; the play band is what lies between them (the dialog's box counts whether it shows or not, so the
// board does not jump when the dialog line comes and goes). After a level has begun, the board (everything
// the level's items draw) is fitted below the top band: first the view slides so the board moves down, as
// far as the room above the bottom band allows, then it zooms out about the band's bottom line for what is
// left. A board that already lies in the band is left exactly as its level framed it.
//
// What fills the picture behind the level (a renderer on the "Background" sorting layer that is no item's
// and covers the whole view) moves and scales with the view, so it still fills the picture and looks as
// its level drew it while the board in front of it shrinks.
//
// Every level begins from the start-up camera's own pose, so a level that frames the shared camera (as the
// pin levels do) leaves nothing behind for the next one. A change of the picture's size refits the level
// from the pose it began with, unless the level has since moved its camera itself (a zoom at the end).
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace Engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace Engine
namespace BaseGame {
class BaseGame;
}

// A horizontal band of the picture in viewport fractions (0 at the bottom edge, 1 at the top).
struct PlayBand {
    float bottom = 0, top = 1;
};

// The band between the children of `hud` pinned to its top edge and those pinned to its bottom edge,
// narrowed by `margin` canvas units on each side, in fractions of the whole picture.
PlayBand FreeBandOf(const Engine::RectTransform& hud, float margin);

// Moves and zooms an orthographic camera so that the highest of `points` lies at most at the band's top
// (see above). Returns whether the camera changed; a perspective camera is left alone.
bool FitTopInBand(Engine::Camera& camera, const std::vector<Engine::Vec3>& points, PlayBand band);

// Moves and, when it must, zooms out an orthographic camera as little as it can so that every point, `radius`
// world units around it, lies inside the picture's width and inside the band. Returns whether the camera
// changed.
bool FitPointsInBand(Engine::Camera& camera, const std::vector<Engine::Vec3>& points, float radius,
                     PlayBand band);

// The world corners of what the level items in the controller's scene draw.
std::vector<Engine::Vec3> LevelBoardCorners(const BaseGame::BaseGame& controller);
// The transforms of the controller's scene's backdrops as `camera` sees them now (see above).
std::vector<Engine::Transform*> LevelBackdrops(const BaseGame::BaseGame& controller,
                                               const Engine::Camera& camera);

class LevelFraming {
public:
    // Remembers the camera the start-up scene shows, before any level is loaded.
    void RememberHome();
    // Puts the start-up camera back at its own pose (before a level begins).
    void RestoreHome() const;
    // Fits the begun level's board below the HUD's top band, on the camera the player sees.
    void Fit(const BaseGame::BaseGame& controller, const Engine::RectTransform& hud, float margin);
    // Refits when the picture's size or the free band (a banner came or went) has changed since the last fit.
    void Follow(const BaseGame::BaseGame& controller, const Engine::RectTransform& hud, float margin);

private:
    struct Pose {
        Engine::Vec3 position;
        Engine::Quat rotation;
        float size = 0;
        static Pose Of(const Engine::Camera& c);
        void ApplyTo(Engine::Camera& c) const;
        bool Same(const Pose& o) const;
    };
    void FitFrom(const BaseGame::BaseGame& controller, const Engine::RectTransform& hud, float margin);
    void RestoreBackdrops();

    // A backdrop's place before the fit.
    struct Backdrop {
        Engine::Ref<Engine::Transform> transform;
        Engine::Vec3 position, scale;
    };
    std::vector<Backdrop> backdrops;

    Engine::Ref<Engine::Camera> home;
    Pose homePose;
    Engine::Ref<Engine::Camera> fitted;
    Pose beganPose, fittedPose;
    int fittedWidth = 0, fittedHeight = 0;
    PlayBand fittedBand;  // the free band the fit was made for
};
