#include "platform/render/render_system.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/canvas_pass.h"
#include "platform/render/metaball_layer.h"
#include "platform/render/painter.h"
#include "platform/render/raster_threads.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"

namespace Engine {

void MetaballLayer::Serialize(Fields& f) {
    f("liquid", liquid);
    f("color", color);
    f("radius", radius);
    f("rimWidth", rimWidth);
    f("rimColor", rimColor);
    // Stored under "sortingLayer", which differs from the member's name; the other keys match
    // theirs.
    f("sortingLayer", sortingLayerName);
    f("sortingOrder", sortingOrder);
}

QUARTET_COMPONENT(MetaballLayer, "Engine.MetaballLayer", Component);

namespace {
RenderSystem* current = nullptr;
}

namespace {

struct Item {
    int layer;
    int order;
    float depth;
    int seq;
    Renderer* renderer;  // or
    int liquid;          // a whole liquid: its group
};

// The drops of one liquid a camera sees.
struct LiquidGroup {
    const std::string* name;
    std::vector<MetaballLayer*> drops;
};

}  // namespace

struct RenderSystem::State {
    // Kept from frame to frame with its bands' scratch buffers.
    std::unique_ptr<Gfx::Painter> painter;
    // What the loaded scenes hold to draw, enabled and in the order the scenes hold them.
    std::vector<Camera*> found;
    std::vector<Camera*> cameras;  // those drawn, in depth order
    std::vector<Renderer*> renderers;
    std::vector<MetaballLayer*> liquid;
    // Scratch of the frame's sorting, reused so that a steady frame allocates nothing here.
    std::vector<Item> items;
    std::vector<LiquidGroup> groups;
    size_t groupsUsed = 0;
    std::vector<Gfx::MetaballDrop> drops;
};

RenderSystem::RenderSystem(std::unique_ptr<Gfx::RenderBackend> backend)
    : backend_(backend ? std::move(backend) : Gfx::CreateNullBackend()), state_(std::make_unique<State>()) {
    hook_ = Runtime::Current().AddHook(Phase::RENDER, [this](float) { OnRender(); });
    // The newest system becomes the current one; the destructor clears the pointer only if it
    // still refers to the system being destroyed.
    current = this;
}

RenderSystem::~RenderSystem() {
    // The runtime may already be gone at shutdown, and then there is no hook left to remove.
    if (Runtime::Exists()) Runtime::Current().RemoveHook(hook_);
    if (current == this) current = nullptr;
}

RenderSystem* RenderSystem::Current() {
    return current;
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string* error) const {
    return backend_->SaveScreenshot(path, error);
}

// The cameras, renderers and liquid drops of the loaded scenes, as FindObjectsOfType gives them (scenes in
// load order, then the persistent one, each in hierarchy order), copied from the engine's kept lists (which
// are found again only when the scene tree changes) into this frame's own: a renderer drawing may change
// the tree, and the frame must go on over the lists it began with.
void RenderSystem::Collect() {
    State& s = *state_;
    const auto& cameras = ObjectsOfType<Camera>();
    s.found.assign(cameras.begin(), cameras.end());
    const auto& renderers = ObjectsOfType<Renderer>();
    s.renderers.assign(renderers.begin(), renderers.end());
    const auto& liquid = ObjectsOfType<MetaballLayer>();
    s.liquid.assign(liquid.begin(), liquid.end());
}

void RenderSystem::OnRender() {
    Gfx::Image* frame = backend_->BeginFrame();
    if (!frame) return;
    DrawFrame(*frame);
    Camera* cam = Camera::MainOf(state_->found);
    Color bg = cam ? cam->backgroundColor : Color::Black();
    const float keep = 1 - letterboxShade_;
    backend_->Present({bg.r * keep, bg.g * keep, bg.b * keep, 1});
}

void RenderSystem::DrawFrame(Gfx::Image& target) {
    stats_ = {};
    Screen::SetSize(target.width(), target.height());
    if (!state_->painter) state_->painter = std::make_unique<Gfx::Painter>(target);
    Gfx::Painter& painter = *state_->painter;
    // The workers wake while the frame is recorded, to be ready when it is drawn.
    Gfx::RasterThreads::Prepare();
    painter.SetTarget(target);
    // The frame is recorded, then drawn in bands on the rasterizer's threads.
    painter.Defer();
    Collect();
    std::vector<Camera*>& cameras = state_->cameras;
    cameras.assign(state_->found.begin(), state_->found.end());
    // In depth order, equals as found: an insertion sort, stable and without a scratch buffer.
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
    if (cameras.empty()) painter.Clear({0, 0, 0, 1});

    const std::vector<Renderer*>& renderers = state_->renderers;
    const std::vector<MetaballLayer*>& drops = state_->liquid;

    // Every camera draws the whole picture, so one that clears it hides all drawn before: start there.
    size_t firstShown = 0;
    for (size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i]->clearFlags == Camera::CLEAR::SOLID_COLOR) firstShown = i;
    cameras.erase(cameras.begin(), cameras.begin() + static_cast<std::ptrdiff_t>(firstShown));
    for (Camera* cam : cameras) {
        ++stats_.cameras;
        if (cam->clearFlags == Camera::CLEAR::SOLID_COLOR) {
            Color bg = cam->backgroundColor;
            painter.Clear({bg.r, bg.g, bg.b, 1});
        }
        painter.EnableDepth(cam->depthTest);
        RenderContext ctx(painter, *cam);
        std::vector<Item>& items = state_->items;
        items.clear();
        int seq = 0;
        for (Renderer* r : renderers) {
            const GameObject& go = r->gameObject();
            if (!cam->SeesLayer(go.layer)) continue;
            if (dynamic_cast<SpriteRenderer*>(r)) {
                auto* mark = go.GetComponent<MetaballLayer>();
                if (mark && mark->enabled()) continue;
            }
            items.push_back(
                {r->sortingLayerID(), r->sortingOrder, cam->WorldToPixel(r->SortPoint()).z, seq++, r, -1});
        }
        // Liquids in order of first appearance.
        auto& groups = state_->groups;
        size_t& used = state_->groupsUsed;
        used = 0;
        for (MetaballLayer* d : drops) {
            if (!cam->SeesLayer(d->gameObject().layer)) continue;
            size_t g = 0;
            while (g < used && *groups[g].name != d->liquid) ++g;
            if (g == used) {
                if (groups.size() == used) groups.emplace_back();
                groups[used].name = &d->liquid;
                groups[used++].drops.clear();
            }
            groups[g].drops.push_back(d);
        }
        for (size_t g = 0; g < used; ++g) {
            MetaballLayer* head = groups[g].drops.front();
            items.push_back({SortingLayers::IndexOf(head->sortingLayerName), head->sortingOrder,
                             cam->WorldToPixel(head->transform().position()).z, seq++, nullptr,
                             static_cast<int>(g)});
        }
        // Every item's place in the order is distinct (seq), so a plain sort keeps equals as found.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.seq < b.seq;
        });
        for (const Item& it : items) {
            // Under a depth buffer, whatever is not a mesh stands at its sort point's depth.
            if (painter.depthEnabled()) painter.SetDepthTest(it.depth);
            if (it.renderer) {
                it.renderer->Render(ctx);
                ++stats_.renderers;
                continue;
            }
            const std::vector<MetaballLayer*>& group = groups[static_cast<size_t>(it.liquid)].drops;
            const MetaballLayer& head = *group.front();
            auto& buf = state_->drops;
            buf.clear();
            for (MetaballLayer* d : group) {
                Vec3 p = d->transform().position();
                Gfx::PointF at = ctx.Project(p);
                Vec3 s = d->transform().lossyScale();
                float scale = std::max(std::fabs(s.x), std::fabs(s.y));
                buf.push_back({at.x, at.y, d->radius * scale * ctx.PixelsPerUnit(p)});
            }
            Gfx::MetaballStyle style;
            style.color = {head.color.r, head.color.g, head.color.b, head.color.a};
            style.rimWidthPixels = head.rimWidth;
            style.rimColor = {head.rimColor.r, head.rimColor.g, head.rimColor.b, head.rimColor.a};
            painter.DrawMetaballs(buf, style);
            ++stats_.liquids;
            stats_.drops += static_cast<int>(buf.size());
        }
    }
    painter.EnableDepth(false);
    CanvasPasses::RunAll(painter);
    painter.Flush();
}

}  // namespace Engine
