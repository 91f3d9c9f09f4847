/*
 * Plays a level without a window by turning moves into timed pointer actions. The constructor sets
 * up the engine, the host and the scene; if one of its steps fails, error_ says why. Moves() names
 * what can be operated, Play() finds the named object again and builds a gesture from its present
 * position, and PlayActions() wraps the gesture in a script player. Play() returns without
 * stepping a frame: RunUntil() is what advances the engine, so a caller alternates the two. Every
 * gesture is in world coordinates, with times in seconds counted from the moment it is handed
 * over.
 */
#include "app/pin_session.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>

#include "app/level_host.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/mirror_pin.h"
#include "games/pullthepin/pin.h"
#include "games/pullthepin/rope_item.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/input/event_trigger.h"
#include "platform/input/input_script.h"
#include "platform/physics2d/collider2d.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {

Engine::ScriptAction Press(float t, Engine::Vec2 p) {
    Engine::ScriptAction a;
    a.kind = Engine::ScriptAction::Kind::PRESS;
    a.time = t;
    a.point = p;
    a.hasPoint = true;
    return a;
}
// Built on Press for its time and point; here the point is where the drag ends, and it starts from
// wherever the pointer already is.
Engine::ScriptAction DragTo(float t, Engine::Vec2 p, float duration) {
    Engine::ScriptAction a = Press(t, p);
    a.kind = Engine::ScriptAction::Kind::DRAG;
    a.duration = duration;
    return a;
}
Engine::ScriptAction Release(float t) {
    Engine::ScriptAction a;
    a.kind = Engine::ScriptAction::Kind::RELEASE;
    a.time = t;
    return a;
}

// Whether a press at the world point reaches the object (or a child of it) first.
bool Reaches(const Engine::GameObject& go, Engine::Vec2 world) {
    Engine::EventSystem& es = Engine::EventSystem::Current();
    auto hits = es.RaycastAll(es.WorldToScreenPoint({world.x, world.y, 0}));
    // Only the front hit counts: an object that is under something else at this point would not
    // get the press.
    if (hits.empty() || !hits.front().gameObject) return false;
    // The collider that was hit may sit on a child, so the walk goes up through the parents until
    // it meets the object or runs out.
    for (Engine::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        if (&t->gameObject() == &go) return true;
    return false;
}

// A tap on the pin's solid bar: its middle, or the nearest point along it that nothing covers.
std::vector<Engine::ScriptAction> PinGesture(PullThePinGame::Pin& pin) {
    Engine::Transform& t = pin.transform();
    Engine::Vec3 at = t.position();
    for (Engine::Collider2D* c : pin.gameObject().GetComponents<Engine::Collider2D>()) {
        auto* box = dynamic_cast<Engine::BoxCollider2D*>(c);
        if (!box || box->isTrigger()) continue;
        Engine::Vec2 o = box->offset(), half = box->size() * 0.5f;
        // Half the bar's extent along its longer side. A box of 4 by 0.5 gives (2, 0), so the
        // factor 0.3 below probes 0.6 units from the middle.
        Engine::Vec2 axis = half.x >= half.y ? Engine::Vec2{half.x, 0} : Engine::Vec2{0, half.y};
        // The middle stays as the answer if none of the probes gets through; a pin without a solid
        // box keeps its transform's position.
        at = t.TransformPoint({o.x, o.y, 0});
        for (float f : {0.0f, 0.3f, -0.3f, 0.6f, -0.6f, 0.85f, -0.85f}) {
            Engine::Vec3 p = t.TransformPoint({o.x + axis.x * f, o.y + axis.y * f, 0});
            if (Reaches(pin.gameObject(), p.xy())) {
                at = p;
                break;
            }
        }
        // The first solid box decides; later colliders are not looked at.
        break;
    }
    return {Press(0, at.xy()), Release(0.1f)};
}

// The swipe surface: whatever carries the controller's pointer binding.
const Engine::GameObject* SwipeSurface(const PullThePinGame::Game& game) {
    for (Engine::EventTrigger* t : Engine::FindObjectsOfType<Engine::EventTrigger>())
        for (const auto& entry : t->triggers)
            for (const auto& call : entry.callback.calls)
                if (call.target.get() == &game.gameObject() && call.method == "OnPointerDown")
                    return &t->gameObject();
    return nullptr;
}

// A swipe across the rope, starting where the press reaches the level's swipe surface and nothing else.
std::vector<Engine::ScriptAction> RopeGesture(PullThePinGame::RopeItem& rope,
                                              const Engine::GameObject* surface) {
    // A rope without a holder starts at its own transform, and one without an item has both ends
    // at the same place.
    Engine::Vec3 a = rope.holder ? rope.holder->position() : rope.transform().position();
    Engine::Vec3 b = rope.item ? rope.item->position() : a;
    Engine::Vec2 along = (b - a).xy().Normalized();
    Engine::Vec2 across{-along.y, along.x};
    // A unit vector keeps length 1 when turned a quarter, so a shorter one means the ends coincide
    // and give no direction. The swipe is then horizontal.
    if (across.Length() < 0.5f) across = {1, 0};
    // The rope's middle is the fallback when there is no surface or no probed spot reaches it.
    Engine::Vec2 at = ((a + b) * 0.5f).xy();
    bool found = false;
    // Tries the middle of the rope first, then spots nearer its ends, and on each spot both sides
    // of the rope.
    for (float f : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
        Engine::Vec2 mid = (a + (b - a) * f).xy();
        for (float side : {0.6f, -0.6f, 0.4f, -0.4f}) {
            if (surface && Reaches(*surface, mid + across * side)) {
                at = mid;
                // Folds the side into the direction, so the swipe starts on the side that was
                // probed and ends across the rope. A hit at -0.6 turns the vector round.
                across = across * (side > 0 ? 1.0f : -1.0f);
                found = true;
                break;
            }
        }
        if (found) break;
    }
    const float w = 0.6f;
    // The drag runs from 0.02 to 0.17, and the release at 0.25 comes after it has ended.
    return {Press(0, at + across * w), DragTo(0.02f, at - across * w, 0.15f), Release(0.25f)};
}

// A drag of the slider's mirror to the other of its two stops.
std::vector<Engine::ScriptAction> SliderGesture(PullThePinGame::MirrorPin& slider, const PinMove& move) {
    Engine::Transform& t = slider.transform();
    Engine::Vec3 local = slider.display ? slider.display->localPosition() : Engine::Vec3{};
    // The goal is the stop the mirror is not at. With stops -1.5 and 1.5 and the mirror at 1.4,
    // the far stop is 0.1 away and the rest stop 2.9, so it goes to rest; a tie goes to the far
    // stop.
    float goal =
        std::fabs(local.y - move.farAt) < std::fabs(local.y - move.restAt) ? move.restAt : move.farAt;
    Engine::Vec3 from = t.TransformPoint(local), to = t.TransformPoint({local.x, goal, local.z});
    return {Press(0, from.xy()), DragTo(0.02f, to.xy(), 0.3f), Release(0.4f)};
}

std::string ScratchDir() {
    // The process id separates programs running at once, and the atomic counter separates sessions
    // within one program, so no two share saved data.
    static std::atomic<int> serial{0};
    return (fs::temp_directory_path() /
            ("quartet-pins-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)))
        .string();
}

// Empty references are skipped, and the first of several objects with the same name wins.
template <typename T>
T* Named(const std::vector<Engine::Ref<T>>& list, const std::string& name) {
    for (const auto& r : list)
        if (r && r->gameObject().name() == name) return r.get();
    return nullptr;
}

}  // namespace

PinSession::PinSession(const std::string& assets, const std::string& level, const Prepare& prepare) {
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    ro.persistentDataPath = dir_ = ScratchDir();
    runtime_ = std::make_unique<Engine::Runtime>(ro);
    render_ = std::make_unique<Engine::RenderSystem>(Engine::Gfx::CreateNullBackend());
    Engine::Screen::SetSize(540, 960);
    host_ = std::make_unique<LevelHost>();
    if (!Engine::SceneManager::LoadScene("Boot")) {
        error_ = "the Boot scene did not load";
        // The session still exists after a failed load, but its level was never begun, so error()
        // has to be read before playing.
        return;
    }
    Engine::Scene* scene = Engine::SceneManager::LoadScene(level, true);
    if (!scene) {
        error_ = "no level named " + level;
        return;
    }
    if (prepare) prepare(*scene);
    // The host writes into the same error_, so a caller has one place to look for failures of
    // loading and of beginning.
    host_->Begin(scene, level, &error_);
}

// Scene objects are destroyed while the host, renderer and runtime still exist; those then go in
// the reverse of their creation. The scratch folder goes last, and the error code keeps a failed
// removal from throwing out of the destructor.
PinSession::~PinSession() {
    scripts_.clear();
    runtime_->DestroyAll();
    host_.reset();
    render_.reset();
    runtime_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// Null when the controller is missing or belongs to another game; Moves() then returns an empty
// list and Play() returns false.
PullThePinGame::Game* PinSession::game() const {
    return dynamic_cast<PullThePinGame::Game*>(host_->controller());
}
Engine::Scene* PinSession::scene() const {
    return host_->scene();
}

std::vector<PinMove> PinSession::Moves() const {
    std::vector<PinMove> out;
    PullThePinGame::Game* g = game();
    if (!g) return out;
    for (const auto& p : g->Pins())
        if (p) out.push_back({p->gameObject().name(), PinMove::KIND::PIN, p->IsElevator});
    for (const auto& r : g->Ropes())
        if (r) out.push_back({r->gameObject().name(), PinMove::KIND::ROPE, false});
    for (PullThePinGame::MirrorPin* m : Engine::FindObjectsOfType<PullThePinGame::MirrorPin>()) {
        PinMove move{m->gameObject().name(), PinMove::KIND::SLIDER, true};
        // Rest means where the mirror stands during this call, so take the list before any slider
        // has been moved.
        move.restAt = m->display ? m->display->localPosition().y : 0.0f;
        // The far stop is on the other side of zero: with length 1.5, a rest of -1.5 gives 1.5 and
        // a rest of 1.5 gives -1.5.
        move.farAt = move.restAt > 0 ? -m->length : m->length;
        out.push_back(move);
    }
    return out;
}

bool PinSession::Play(const PinMove& move) {
    PullThePinGame::Game* g = game();
    if (!g) return false;
    std::vector<Engine::ScriptAction> gesture;
    switch (move.kind) {
        case PinMove::KIND::PIN:
            if (auto* p = Named(g->Pins(), move.name); p && p->gameObject().activeInHierarchy())
                gesture = PinGesture(*p);
            break;
        case PinMove::KIND::ROPE:
            if (auto* r = Named(g->Ropes(), move.name)) gesture = RopeGesture(*r, SwipeSurface(*g));
            break;
        case PinMove::KIND::SLIDER:
            for (PullThePinGame::MirrorPin* m : Engine::FindObjectsOfType<PullThePinGame::MirrorPin>())
                if (m->gameObject().name() == move.name) gesture = SliderGesture(*m, move);
            break;
    }
    // No gesture was built because the object was not found, or the pin is inactive; nothing is
    // queued.
    if (gesture.empty()) return false;
    PlayActions(std::move(gesture));
    return true;
}

void PinSession::PlayActions(std::vector<Engine::ScriptAction> actions) {
    Engine::InputScript script;
    script.actions = std::move(actions);
    // Players are kept until the session is destroyed, so a new gesture does not cut off one that
    // is still running.
    scripts_.push_back(std::make_unique<Engine::ScriptPlayer>(std::move(script)));
}

bool PinSession::RunUntil(double seconds) {
    // The limit counts from the level's begin, not from this call: RunUntil(2) and then
    // RunUntil(5) runs about three seconds more. Without a controller the loop does not step at
    // all, so a level that failed to load cannot hang here.
    auto& rt = Engine::Runtime::Current();
    while (!Ended() && Elapsed() < seconds && host_->controller()) rt.Step();
    return Ended();
}

bool PinSession::Ended() const {
    return host_->HasEnded();
}
bool PinSession::Won() const {
    return host_->Won();
}
double PinSession::Elapsed() const {
    return host_->Elapsed();
}

}  // namespace Quartet
