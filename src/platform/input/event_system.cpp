/*
 * Turns raw pointer, key and text input into calls on the handlers of scene objects. The input
 * methods only add to a queue; a hook in the runtime's INPUT phase runs Process, which replays the
 * queue in order through HandleDown, HandleMove and HandleUp. These cast a ray to find the object
 * under the pointer and keep one PointerEventData per held pointer, from press to release.
 * Handlers may send input or change the scene, so pointers and targets are looked up again after
 * calls to them. The Input functions at the end read the state that the last Process left behind.
 */
#include "platform/input/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref_list.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/input/physics_raycaster.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace Engine {

namespace {
// Calls every enabled component of `go` that implements H; true when there was one.
template <class H, class F>
bool ExecuteOn(GameObject* go, F&& f) {
    if (!go || !go->activeInHierarchy()) return false;
    // Handlers may add or remove components, which would upset a loop over go->components(), so
    // the loop runs over its own list. Each entry is tested just before its call, so one disabled
    // by an earlier handler is skipped.
    RefList<Component> comps;
    for (auto& c : go->components()) comps.Add(c.get());
    bool any = false;
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) {
            f(*h);
            any = true;
        }
    }
    return any;
}

// The first object from `go` up through its parents with an enabled handler of type H.
template <class H>
GameObject* FindHandler(GameObject* go) {
    // An inactive object is passed over but the climb goes on. This lets a press on a label reach
    // the button that holds it.
    for (GameObject* g = go; g; g = g->Parent()) {
        if (!g->activeInHierarchy()) continue;
        for (auto& c : g->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
    }
    return nullptr;
}

// Measured from press to press, since clickTime is set in HandleDown.
constexpr float DOUBLE_CLICK_SECONDS = 0.3f;

// The scene's main camera, or the default orthographic view when there is none.
class MainPointerCamera final : public PointerCamera {
public:
    WorldRay ScreenPointToRay(Vec2 screen, Vec2 size) const override {
        // The main camera is looked up on each call, so a change of camera takes effect at once.
        // `size` matters only to the fallback.
        if (Camera* cam = Camera::main()) {
            Ray r = cam->ScreenPointToRay({screen.x, screen.y, 0});
            return {r.origin, r.direction};
        }
        return fallback_.ScreenPointToRay(screen, size);
    }
    Vec2 WorldToScreenPoint(const Vec3& world, Vec2 size) const override {
        if (Camera* cam = Camera::main()) return cam->WorldToScreenPoint(world).xy();
        return fallback_.WorldToScreenPoint(world, size);
    }

private:
    OrthographicPointerCamera fallback_;
};
}  // namespace

Vec2 EventSystem::screenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vec3 WorldRay::OnPlaneZ0() const {
    // A ray parallel to the plane never meets it; its origin stands in, avoiding a division by
    // almost zero.
    if (std::fabs(direction.z) < 1e-6f) return origin;
    // With origin z at -10 and direction z of 1, t is 10 and the point lands on z = 0.
    float t = -origin.z / direction.z;
    return origin + direction * t;
}

WorldRay OrthographicPointerCamera::ScreenPointToRay(Vec2 screen, Vec2 size) const {
    // A height of zero is taken as 1, so the division below stays defined.
    float h = size.y > 0 ? size.y : 1;
    // orthographicSize is half the visible height: at size 5 and 1000 pixels, a pixel is 0.01
    // units, so a screen y of 750 lies 2.5 units above the camera's position.
    float unitsPerPixel = 2.0f * orthographicSize / h;
    WorldRay r;
    r.origin = {position.x + (screen.x - size.x * 0.5f) * unitsPerPixel,
                position.y + (screen.y - size.y * 0.5f) * unitsPerPixel, position.z};
    r.direction = {0, 0, 1};
    return r;
}

Vec2 OrthographicPointerCamera::WorldToScreenPoint(const Vec3& w, Vec2 size) const {
    float h = size.y > 0 ? size.y : 1;
    // The inverse of the scale in ScreenPointToRay: with size 5 and 1000 pixels, 2.5 units above
    // the camera gives 2.5 * 100 + 500 = 750.
    float pixelsPerUnit = h / (2.0f * orthographicSize);
    return {(w.x - position.x) * pixelsPerUnit + size.x * 0.5f,
            (w.y - position.y) * pixelsPerUnit + size.y * 0.5f};
}

EventSystem& EventSystem::Current() {
    return Runtime::Current().Service<EventSystem>();
}

// Gives null when there is no runtime or it has no event system; the Input functions then answer
// false, zero or empty.
EventSystem* EventSystem::IfExists() {
    return Runtime::Exists() ? Runtime::Current().FindService<EventSystem>() : nullptr;
}

EventSystem::EventSystem()
    : camera_(std::make_shared<MainPointerCamera>()), physics_(std::make_unique<PhysicsPointerRaycaster>()) {
    // Registered first, so among raycasters of equal priority physics is asked first.
    AddRaycaster(physics_.get());
    pointers_.reserve(4);
    sparePointers_.reserve(4);
    // Remembered so that the destructor removes the hook from the same runtime, whichever is
    // current by then.
    owner_ = &Runtime::Current();
    hookId_ = owner_->AddHook(Phase::INPUT, [this](float) { Process(); });
}

EventSystem::~EventSystem() {
    // The hook holds `this`, so it must not outlive the object.
    owner_->RemoveHook(hookId_);
}

void EventSystem::SetCamera(std::shared_ptr<PointerCamera> camera) {
    // Null brings back the default, which follows the main camera.
    camera_ = camera ? std::move(camera) : std::make_shared<MainPointerCamera>();
}

void EventSystem::PointerDown(int id, Vec2 p) {
    // Nothing is handled here; the event waits for the next Process. The key is only a filler, as
    // Process reads it for KEY events alone.
    queue_.push_back({Raw::Kind::DOWN, id, p, Key::ESCAPE, {}});
}
void EventSystem::PointerMove(int id, Vec2 p) {
    queue_.push_back({Raw::Kind::MOVE, id, p, Key::ESCAPE, {}});
}
void EventSystem::PointerUp(int id, Vec2 p) {
    queue_.push_back({Raw::Kind::UP, id, p, Key::ESCAPE, {}});
}
void EventSystem::KeyDown(Key k) {
    queue_.push_back({Raw::Kind::KEY, 0, {}, k, {}});
}
void EventSystem::TextInput(const std::string& t) {
    queue_.push_back({Raw::Kind::TEXT, 0, {}, Key::ESCAPE, t});
}

// Only the pointer is kept, so a raycaster must be removed before it is destroyed. Adding it twice
// has no effect.
void EventSystem::AddRaycaster(PointerRaycaster* r) {
    if (std::find(raycasters_.begin(), raycasters_.end(), r) == raycasters_.end()) raycasters_.push_back(r);
}

void EventSystem::RemoveRaycaster(PointerRaycaster* r) {
    raycasters_.erase(std::remove(raycasters_.begin(), raycasters_.end(), r), raycasters_.end());
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) {
    std::vector<RaycastResult> out;
    RaycastAll(screen, out);
    return out;
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) {
    // Cast for every pointer event: the order is sorted into a list kept from cast to cast (a raycaster
    // calls no handler, so no cast runs inside another).
    std::vector<PointerRaycaster*>& order = raycastOrder_;
    order.assign(raycasters_.begin(), raycasters_.end());
    // Highest priority first, stable; an insertion sort, since std::stable_sort takes a buffer from the heap
    // and there are a few raycasters.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && order[j]->priority() > order[j - 1]->priority(); --j)
            std::swap(order[j], order[j - 1]);
    WorldRay ray = ScreenPointToRay(screen);
    out.clear();
    for (PointerRaycaster* r : order) {
        // A raycaster may remove itself while casting (a canvas destroyed by a handler): check it is still
        // here.
        if (std::find(raycasters_.begin(), raycasters_.end(), r) == raycasters_.end()) continue;
        // Raycasters append to the shared list; this marks where the results of `r` begin, so that
        // only those get its module.
        size_t before = out.size();
        r->Raycast(screen, ray, out);
        for (size_t i = before; i < out.size(); ++i) {
            out[i].module = r;
            out[i].screenPosition = screen;
        }
    }
}

// The first hit of the highest-priority raycaster that hit anything wins, even if a lower one hit
// something nearer: distances are not compared between raycasters.
RaycastResult EventSystem::TopHit(Vec2 screen) {
    RaycastAll(screen, hits_);
    if (!hits_.empty()) return hits_.front();
    RaycastResult none;
    none.screenPosition = screen;
    // With no object hit, handlers still get a world position, on the plane z = 0.
    none.worldPosition = ScreenPointToRay(screen).OnPlaneZ0();
    return none;
}

PointerEventData* EventSystem::Find(int id) {
    for (auto& p : pointers_)
        if (p->pointerId == id) return p.get();
    return nullptr;
}

const PointerEventData* EventSystem::Pointer(int id) const {
    for (auto& p : pointers_)
        if (p->pointerId == id) return p.get();
    return nullptr;
}

// Counts presses not yet released, whatever their id; a hovering pointer has no entry in
// pointers_.
int EventSystem::pointersDown() const {
    return static_cast<int>(pointers_.size());
}

void EventSystem::SetSelected(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Set before OnDeselect runs, so a handler that asks sees the new selection, and one that
    // selects the same object again returns at the test above instead of looping.
    selected_ = Ref<GameObject>(go);
    if (old) {
        BaseEventData e;
        ExecuteOn<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    }
}

void EventSystem::UpdatePrimary(int id, Vec2 pos, int change) {
    // Ids -1 and 0 both drive the primary state and -2 the secondary; other ids are tracked only
    // in pointers_.
    PointerState* s = (id == -1 || id == 0) ? &primary_ : (id == -2 ? &secondary_ : nullptr);
    if (!s) return;
    s->position = pos;
    if (change > 0) {
        s->down = true;
        // wentDown and wentUp are separate from `down` so that a tap within one frame is not lost:
        // it ends with `down` false and both of the others true.
        s->wentDown = true;
    } else if (change < 0) {
        s->down = false;
        s->wentUp = true;
    }
}

void EventSystem::Process() {
    // The flags and text of the last call are cleared here and not after the events, so that game
    // code can read them for the rest of the frame.
    primary_.wentDown = primary_.wentUp = false;
    secondary_.wentDown = secondary_.wentUp = false;
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    text_.clear();
    // Handlers may queue more input (a script tapping from a callback): take the queue as it is now, into a
    // list kept from frame to frame (a local one should a handler process input itself).
    std::vector<Raw> nested;
    std::vector<Raw>& batch = processing_ ? nested : batch_;
    const bool outer = !processing_;
    processing_ = true;
    batch.clear();
    // Leaves queue_ empty, so input sent by a handler waits for the next Process and cannot
    // prolong this loop.
    batch.swap(queue_);
    // Clears processing_ however the function is left, an exception included. A nested call leaves
    // the flag to the outer one, which is still using batch_.
    struct Done {
        EventSystem* self;
        bool outer;
        ~Done() {
            if (outer) self->processing_ = false;
        }
    } done{this, outer};
    for (const Raw& r : batch) {
        switch (r.kind) {
            case Raw::Kind::DOWN:
                HandleDown(r.id, r.pos);
                break;
            case Raw::Kind::MOVE:
                HandleMove(r.id, r.pos);
                break;
            case Raw::Kind::UP:
                HandleUp(r.id, r.pos);
                break;
            case Raw::Kind::KEY:
                keysDown_[static_cast<int>(r.key)] = true;
                break;
            case Raw::Kind::TEXT:
                text_ += r.text;
                break;
        }
    }
}

void EventSystem::HandleDown(int id, Vec2 pos) {
    if (Find(id)) HandleUp(id, pos);  // a lost release: finish the old press first
    UpdatePrimary(id, pos, +1);
    // The data of an earlier press is used again.
    std::unique_ptr<PointerEventData> owned;
    if (!sparePointers_.empty()) {
        owned = std::move(sparePointers_.back());
        sparePointers_.pop_back();
        *owned = PointerEventData{};
    } else {
        owned = std::make_unique<PointerEventData>();
    }
    // Taken before the move empties `owned`. The data itself stays where it is when pointers_
    // grows or shrinks.
    PointerEventData* d = owned.get();
    pointers_.push_back(std::move(owned));
    d->pointerId = id;
    // Ids other than -2 and -3, touches included, count as the left button.
    d->button =
        id == -2 ? PointerEventData::InputButton::RIGHT
                 : (id == -3 ? PointerEventData::InputButton::MIDDLE : PointerEventData::InputButton::LEFT);
    d->position = d->pressPosition = pos;
    d->pointerCurrentRaycast = d->pointerPressRaycast = TopHit(pos);
    GameObject* go = d->pointerCurrentRaycast.gameObject;
    // Pressing elsewhere ends the current selection; a selectable that wants it takes it in its handler.
    if (selected_.get() && selected_.get() != go) SetSelected(nullptr);

    float now = Time::unscaledTime();
    // A negative lastClickTime_ means no click yet. With a dragThreshold of 10, the presses must
    // be less than 20 apart. Presses at 1.0, 1.2 and 1.4 seconds, each ending in a click, count 1,
    // 2 and 3, since each is compared with the one before.
    bool repeat = lastClickTime_ >= 0 && now - lastClickTime_ < DOUBLE_CLICK_SECONDS &&
                  (pos - lastClickPos_).Length() < dragThreshold * 2;
    d->clickCount = repeat ? lastClickCount_ + 1 : 1;
    d->clickTime = now;
    d->eligibleForClick = true;
    d->rawPointerPress = Ref<GameObject>(go);

    // The nearest object that takes presses becomes the target. Without one, the nearest that
    // takes clicks does, so that HandleUp can still click it.
    GameObject* pressed = FindHandler<IPointerDownHandler>(go);
    if (pressed) {
        ExecuteOn<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(*d); });
    } else {
        pressed = FindHandler<IPointerClickHandler>(go);
    }
    d = Find(id);  // a handler may have sent input that replaced this pointer
    if (!d) return;
    d->pointerPress = Ref<GameObject>(pressed);
    // Sought separately from the press target, so a press on a button inside a list can still drag
    // the list.
    d->pointerDrag = Ref<GameObject>(FindHandler<IDragHandler>(go));
}

void EventSystem::HandleMove(int id, Vec2 pos) {
    PointerEventData* d = Find(id);
    if (!d) {
        UpdatePrimary(id, pos, 0);  // hover: only the position changes
        return;
    }
    UpdatePrimary(id, pos, 0);
    // Must come before position is overwritten, or the difference would always be zero.
    d->delta = pos - d->position;
    d->position = pos;
    d->pointerCurrentRaycast = TopHit(pos);
    GameObject* drag = d->pointerDrag.get();
    // Distance is taken from the press point, so small moves add up: with a threshold of 10, moves
    // of 4 in one direction start the drag at the third, at 12.
    if (drag && !d->dragging && (pos - d->pressPosition).Length() >= dragThreshold) {
        ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(*d); });
        if (!(d = Find(id))) return;
        d->dragging = true;
        // Dragging something other than what was pressed (a list under a button) cancels the press.
        GameObject* pressed = d->pointerPress.get();
        if (pressed && pressed != drag) {
            ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(*d); });
            if (!(d = Find(id))) return;
            d->eligibleForClick = false;
            // With no press target left, HandleUp sends neither a second OnPointerUp nor a click.
            d->pointerPress = nullptr;
        }
    }
    // The move that starts a drag also sends OnDrag, with only its own delta: 4, not 12, in the
    // case of three moves of 4. A move that changes nothing sends none.
    if (d->dragging && (d->delta.x != 0 || d->delta.y != 0)) {
        if (GameObject* g = d->pointerDrag.get())
            ExecuteOn<IDragHandler>(g, [&](IDragHandler& h) { h.OnDrag(*d); });
    }
}

void EventSystem::HandleUp(int id, Vec2 pos) {
    PointerEventData* d = Find(id);
    // Done before the return, so the primary or secondary state is released even when no press is
    // on record.
    UpdatePrimary(id, pos, -1);
    if (!d) return;
    d->delta = pos - d->position;
    d->position = pos;
    d->pointerCurrentRaycast = TopHit(pos);
    // Keep the data alive while handlers run, even if they queue or process more input.
    std::unique_ptr<PointerEventData> owned;
    // Taken out of pointers_ before any handler runs: a handler that presses the same id again
    // starts a fresh entry instead of finishing this one twice.
    for (auto it = pointers_.begin(); it != pointers_.end(); ++it)
        if (it->get() == d) {
            owned = std::move(*it);
            pointers_.erase(it);
            break;
        }
    GameObject* pressed = d->pointerPress.get();
    if (pressed) ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(*d); });
    // Found from what lies under the release, so pressing one part of a button and releasing on
    // another still clicks, while releasing outside it does not.
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(d->pointerCurrentRaycast.gameObject);
    // Read again, as OnPointerUp may have destroyed the object.
    pressed = d->pointerPress.get();
    if (pressed && d->eligibleForClick && pressed == clickTarget) {
        ExecuteOn<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(*d); });
        // Only a delivered click is stored, so a press that ended elsewhere does not count towards
        // a double click.
        lastClickTime_ = d->clickTime;
        lastClickCount_ = d->clickCount;
        lastClickPos_ = d->pressPosition;
    }
    // Comes after the click: an object that is both pressed and dragged can get OnPointerClick
    // first and then OnEndDrag.
    if (d->dragging)
        if (GameObject* g = d->pointerDrag.get())
            ExecuteOn<IEndDragHandler>(g, [&](IEndDragHandler& h) { h.OnEndDrag(*d); });
    // At most four are kept, which fits the reserved space; further ones are freed.
    if (owned && sparePointers_.size() < 4) sparePointers_.push_back(std::move(owned));
}

// Button 0 is the primary pointer, which touch id 0 drives as well, and 1 the secondary; other
// buttons read false. The answer holds until the next Process.
bool Input::GetMouseButtonDown(int b) {
    EventSystem* es = EventSystem::IfExists();
    if (!es) return false;
    return b == 0 ? es->primary().wentDown : (b == 1 ? es->secondary().wentDown : false);
}
bool Input::GetMouseButton(int b) {
    EventSystem* es = EventSystem::IfExists();
    if (!es) return false;
    return b == 0 ? es->primary().down : (b == 1 ? es->secondary().down : false);
}
// Can be true in the same frame as GetMouseButtonDown, after a quick tap.
bool Input::GetMouseButtonUp(int b) {
    EventSystem* es = EventSystem::IfExists();
    if (!es) return false;
    return b == 0 ? es->primary().wentUp : (b == 1 ? es->secondary().wentUp : false);
}
// The last place reported for the primary pointer, hovering included.
Vec2 Input::mousePosition() {
    EventSystem* es = EventSystem::IfExists();
    return es ? es->primary().position : Vec2{};
}
int Input::touchCount() {
    EventSystem* es = EventSystem::IfExists();
    return es ? es->pointersDown() : 0;
}
bool Input::GetKeyDown(Key k) {
    EventSystem* es = EventSystem::IfExists();
    return es && es->KeyWentDown(k);
}
// All the text pieces handled by the last Process, joined in order of arrival.
std::string Input::inputString() {
    EventSystem* es = EventSystem::IfExists();
    return es ? es->textThisFrame() : std::string();
}

}  // namespace Engine
