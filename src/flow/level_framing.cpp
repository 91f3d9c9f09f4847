/*
 * Measures the free band between the HUD's edges, then shifts and zooms the orthographic camera
 * until the board and the points the player must reach lie within it. Fit records the pose the
 * level began with and FitFrom does the work; Follow runs the same work again from that recorded
 * pose when the picture or the band changes. The fitting functions only ever zoom out, so a refit
 * must start from the original pose and not from the last result. Backdrops are picked before the
 * camera changes and then carried along with the view.
 */
#include "flow/level_framing.h"

#include <algorithm>
#include <cmath>

#include "game/base_game.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

// Only direct children with a rect transform count, and one stretched from bottom to top belongs
// to neither edge. For example, in a picture from y -960 to 960, a title whose lower edge is at
// 800 with a margin of 20 puts the top line at 780, so band.top is (780 + 960) / 1920, about
// 0.906. An area or picture without height gives the default band, the whole picture.
PlayBand FreeBandOf(const Engine::RectTransform& hud, float margin) {
    const Engine::Rect area = hud.canvasRect();
    if (area.height <= 0) return {};
    // Fractions of the whole picture (what the camera's viewport spans), which the HUD may not fill: it ends
    // above a banner.
    Engine::Rect picture = area;
    if (const auto* canvas = hud.GetComponentInParent<Engine::Canvas>()) picture = canvas->rootRect();
    if (picture.height <= 0) return {};
    float topLine = area.yMax(), bottomLine = area.y;
    Engine::Transform& t = hud.transform();
    for (size_t i = 0; i < t.childCount(); ++i) {
        const auto* rt = t.GetChild(i)->GetComponent<Engine::RectTransform>();
        if (!rt) continue;
        const Engine::Rect r = rt->canvasRect();
        if (rt->anchorMin.y >= 1 && rt->anchorMax.y >= 1) topLine = std::min(topLine, r.y - margin);
        if (rt->anchorMin.y <= 0 && rt->anchorMax.y <= 0)
            bottomLine = std::max(bottomLine, r.yMax() + margin);
    }
    PlayBand band{(bottomLine - picture.y) / picture.height, (topLine - picture.y) / picture.height};
    // Bottom is clamped first because it is the lower limit for top. If the two edges' elements
    // overlap, the band shrinks to nothing, and the fitting functions then leave the camera alone.
    band.bottom = std::clamp(band.bottom, 0.0f, 1.0f);
    band.top = std::clamp(band.top, band.bottom, 1.0f);
    return band;
}

// With a band of 0.15 to 0.85 and a board from 0.20 to 0.95, the excess is 0.10 but only 0.05 is
// free below. The slide takes 0.05 and leaves the top at 0.90; the zoom factor is then (0.90 -
// 0.15) / (0.85 - 0.15), about 1.07.
bool FitTopInBand(Engine::Camera& camera, const std::vector<Engine::Vec3>& points, PlayBand band) {
    if (!camera.orthographic || points.empty() || band.top <= band.bottom) return false;
    float top = -1e30f, bottom = 1e30f;
    for (const Engine::Vec3& p : points) {
        const float v = camera.WorldToViewportPoint(p).y;
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    }
    // The small tolerance keeps rounding from counting as a change.
    if (top <= band.top + 1e-4f) return false;
    Engine::Transform& t = camera.transform();
    const Engine::Vec3 up = t.up();
    const float height = 2.0f * camera.orthographicSize;  // world units from the bottom edge to the top
    // Slide first: the board moves down as far as the room above the bottom band allows.
    const float slide = std::min(top - band.top, std::max(0.0f, bottom - band.bottom));
    // Moving the camera up moves the board down in the picture; a viewport fraction times the
    // view's height gives world units.
    Engine::Vec3 position = t.position() + up * (slide * height);
    top -= slide;
    // Then zoom out about the band's bottom line, which keeps its place on the screen.
    if (top > band.top + 1e-4f && top > band.bottom) {
        const float k = (top - band.bottom) / (band.top - band.bottom);
        // A point at the band's bottom lies (band.bottom - 0.5) * height from the camera's centre,
        // and k times that after the zoom; this shift makes up the difference. The height is the
        // one from before the zoom. With bottom 0.15, height 10 and k 1.07 the camera rises by
        // about 0.25.
        position = position + up * ((band.bottom - 0.5f) * height * (1.0f - k));
        camera.orthographicSize *= k;
    }
    t.SetPosition(position);
    return true;
}

// Builds the box around all points, widened by the radius, in camera axes; then finds the size
// that can hold it and the least shift that brings it in. The size never goes below the current
// one.
bool FitPointsInBand(Engine::Camera& camera, const std::vector<Engine::Vec3>& points, float radius,
                     PlayBand band) {
    if (!camera.orthographic || points.empty() || band.top <= band.bottom) return false;
    Engine::Transform& t = camera.transform();
    const Engine::Vec3 right = t.right(), up = t.up(), at = t.position();
    // The points in the camera's own plane, relative to where it looks.
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (const Engine::Vec3& p : points) {
        const Engine::Vec3 d = p - at;
        const float c[2] = {Engine::Vec3::Dot(d, right), Engine::Vec3::Dot(d, up)};
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], c[i] - radius);
            hi[i] = std::max(hi[i], c[i] + radius);
        }
    }
    // Without a usable aspect a 9:16 portrait picture is assumed, which also keeps the division
    // below valid.
    const float aspect = camera.aspect() > 0 ? camera.aspect() : 9.0f / 16.0f;
    const float share = band.top - band.bottom;
    float size = camera.orthographicSize;
    // Half the view's height is the size, so a box 9 units high in a band that covers 0.8 of the
    // picture needs 9 / (2 * 0.8) = 5.625.
    size = std::max({size, (hi[0] - lo[0]) / (2.0f * aspect), (hi[1] - lo[1]) / (2.0f * share)});
    const float h = 2.0f * size, w = h * aspect;
    // The smallest shift that brings the box inside: across the picture's width, and into the band.
    auto nearest = [](float from, float to) {
        // Zero is the best shift when it is allowed. Rounding can leave the range slightly
        // reversed, where std::clamp is undefined, so the middle is taken.
        return from > to ? (from + to) * 0.5f : std::clamp(0.0f, from, to);
    };
    const float dx = nearest(hi[0] - w * 0.5f, lo[0] + w * 0.5f);
    // The first value is the least upward shift that gets the box under the band's top, the second
    // the most that keeps it above the bottom. At height 10 with a band of 0.1 to 0.9, a box from
    // 2 to 4.5 allows 0.5 to 6, so the camera moves up by 0.5.
    const float dy = nearest(hi[1] + h * 0.5f - band.top * h, lo[1] + h * 0.5f - band.bottom * h);
    if (size <= camera.orthographicSize + 1e-5f && std::fabs(dx) < 1e-5f && std::fabs(dy) < 1e-5f)
        return false;
    camera.orthographicSize = size;
    t.SetPosition(at + right * dx + up * dy);
    return true;
}

// A renderer found through more than one item may add its corners twice; that does no harm, since
// FitTopInBand uses only the extremes.
std::vector<Engine::Vec3> LevelBoardCorners(const BaseGame::BaseGame& controller) {
    std::vector<Engine::Vec3> corners;
    Engine::Scene* scene = controller.gameObject().scene();
    if (!scene) return corners;
    for (Engine::GameObject* root : scene->GetRootGameObjects()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* item : root->GetComponentsInChildren<BaseGame::BaseGameItem>())
            for (auto* r : item->gameObject().GetComponentsInChildren<Engine::Renderer>())
                if (r->enabled()) r->AppendWorldCorners(corners);
    }
    return corners;
}

std::vector<Engine::Transform*> LevelBackdrops(const BaseGame::BaseGame& controller,
                                               const Engine::Camera& camera) {
    std::vector<Engine::Transform*> out;
    Engine::Scene* scene = controller.gameObject().scene();
    if (!scene) return out;
    std::vector<Engine::Vec3> corners;
    for (Engine::GameObject* root : scene->GetRootGameObjects()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* r : root->GetComponentsInChildren<Engine::Renderer>()) {
            if (!r->enabled() || r->sortingLayerName != "Background" ||
                r->GetComponentInParent<BaseGame::BaseGameItem>())
                continue;
            // AppendWorldCorners adds to the list, so the previous renderer's corners must go
            // first.
            corners.clear();
            if (!r->AppendWorldCorners(corners)) continue;
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const Engine::Vec3& p : corners) {
                const Engine::Vec3 v = camera.WorldToViewportPoint(p);
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
                y1 = std::max(y1, v.y);
            }
            // A backdrop drawn exactly to the picture's edge may miss it by rounding, so a gap of
            // a thousandth is accepted.
            constexpr float EDGE = 1e-3f;
            if (x0 <= EDGE && y0 <= EDGE && x1 >= 1 - EDGE && y1 >= 1 - EDGE) out.push_back(&r->transform());
        }
    }
    return out;
}

LevelFraming::Pose LevelFraming::Pose::Of(const Engine::Camera& c) {
    return {c.transform().position(), c.transform().rotation(), c.orthographicSize};
}

void LevelFraming::Pose::ApplyTo(Engine::Camera& c) const {
    c.transform().SetPosition(position);
    c.transform().SetRotation(rotation);
    c.orthographicSize = size;
}

// Compares with small tolerances, so that Follow does not take rounding for a camera moved by the
// level.
bool LevelFraming::Pose::Same(const Pose& o) const {
    const Engine::Vec3 d = position - o.position;
    return std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) < 1e-4f && std::fabs(size - o.size) < 1e-5f &&
           std::fabs(rotation.x - o.rotation.x) + std::fabs(rotation.y - o.rotation.y) +
                   std::fabs(rotation.z - o.rotation.z) + std::fabs(rotation.w - o.rotation.w) <
               1e-5f;
}

void LevelFraming::RememberHome() {
    home = Engine::Camera::main();
    // Without a main camera homePose keeps its old value, and RestoreHome does nothing.
    if (home) homePose = Pose::Of(*home);
}

void LevelFraming::RestoreHome() const {
    if (auto* c = home.get()) homePose.ApplyTo(*c);
}

void LevelFraming::Fit(const BaseGame::BaseGame& controller, const Engine::RectTransform& hud, float margin) {
    // Dropped without being restored: these entries come from an earlier fit, and this level's
    // backdrops must start from their own places.
    backdrops.clear();
    fitted = Engine::Camera::main();
    if (!fitted) return;
    beganPose = Pose::Of(*fitted);
    FitFrom(controller, hud, margin);
}

void LevelFraming::Follow(const BaseGame::BaseGame& controller, const Engine::RectTransform& hud,
                          float margin) {
    Engine::Camera* cam = fitted.get();
    if (!cam) return;
    const PlayBand band = FreeBandOf(hud, margin);
    // Exact float comparison works here because both bands come from FreeBandOf, which gives equal
    // results for an unchanged layout.
    if (Engine::Screen::width() == fittedWidth && Engine::Screen::height() == fittedHeight &&
        band.bottom == fittedBand.bottom && band.top == fittedBand.top)
        return;
    // A camera the level has moved since (its own zoom) is the level's to frame now.
    if (!Pose::Of(*cam).Same(fittedPose)) {
        // Clearing the reference stops all following until the next Fit.
        fitted = {};
        return;
    }
    // Camera and backdrops both go back before the new fit. Otherwise the factors would multiply,
    // 1.2 twice giving 1.44, and a picture that became roomier could never zoom back in.
    beganPose.ApplyTo(*cam);
    RestoreBackdrops();
    FitFrom(controller, hud, margin);
}

void LevelFraming::RestoreBackdrops() {
    for (const Backdrop& b : backdrops)
        if (Engine::Transform* t = b.transform.get()) {
            t->SetPosition(b.position);
            t->SetLocalScale(b.scale);
        }
    backdrops.clear();
}

// Callers make sure that fitted holds a camera and that the backdrop list is empty.
void LevelFraming::FitFrom(const BaseGame::BaseGame& controller, const Engine::RectTransform& hud,
                           float margin) {
    Engine::Camera* cam = fitted.get();
    fittedWidth = Engine::Screen::width();
    fittedHeight = Engine::Screen::height();
    fittedBand = FreeBandOf(hud, margin);
    const Pose before = Pose::Of(*cam);
    // Must come before the fit: once the view has grown, a backdrop no longer covers it and would
    // not be recognised.
    std::vector<Engine::Transform*> behind = LevelBackdrops(controller, *cam);
    const PlayBand& band = fittedBand;
    bool changed = FitTopInBand(*cam, LevelBoardCorners(controller), band);
    if (FitPointsInBand(*cam, controller.ReachPoints(), BaseGame::BaseGame::REACH_RADIUS, band)) {
        changed = true;
        // Bringing the reach points in may have moved the camera down, which lifts the board
        // towards the top band again.
        FitTopInBand(*cam, LevelBoardCorners(controller), band);
    }
    if (changed) {
        // Each backdrop takes the view's change: it lands on the picture where it was.
        const float k = cam->orthographicSize / std::max(before.size, 1e-6f);
        // The fit changes position and size but never rotation, so the old rotation serves for
        // both directions.
        const Engine::Quat toView = before.rotation.Inverse();
        for (Engine::Transform* t : behind) {
            backdrops.push_back({t, t->position(), t->localScale()});
            Engine::Vec3 d = toView * (t->position() - before.position);
            // Only the offsets across the view scale; depth stays, so the drawing distance is
            // unchanged. With k 1.2, a backdrop 1 unit above the old centre ends 1.2 above the new
            // one, at 1.2 times its width and height.
            d.x *= k, d.y *= k;
            t->SetPosition(cam->transform().position() + before.rotation * d);
            const Engine::Vec3 s = t->localScale();
            t->SetLocalScale({s.x * k, s.y * k, s.z});
        }
    }
    // Follow compares the camera with this pose to tell whether the level has moved it since.
    fittedPose = Pose::Of(*cam);
}
