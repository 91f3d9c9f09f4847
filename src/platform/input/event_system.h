#pragma once
// Routes pointer input to the scene. Raw pointer and key events (from the window, a script or a test) are
// queued at any time and handled at the start of the next frame, in the INPUT phase: each pointer's ray is
// cast through every raycaster, the topmost hit taken (UI canvases first, by their order and drawing depth;
// then 2D colliders; then 3D colliders, nearest first), and down, up, click, begin-drag, drag and end-drag
// events are sent to the handlers found from the hit object up through its parents.
//
// Down goes to the press handler (or, when there is none, the click handler); a drag starts once the pointer
// has moved `dragThreshold` pixels from where it went down, and goes to the drag handler found at press time;
// up goes back to the object that got the down; a click follows when the pointer is released over the same
// click handler it pressed, or (once dragging) when the pressed object is also the dragged one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/input/pointer_event.h"

namespace Engine {

class Runtime;

// A ray from the camera through a screen point.
struct WorldRay {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};
    // Where the ray crosses z = 0 (its origin when it runs along the plane).
    Vec3 OnPlaneZ0() const;
};

// Maps screen points to world rays and back. By default the main camera of the scene does it (and, when
// there is none, an orthographic view of half-height 5 centred on the origin).
class PointerCamera {
public:
    virtual ~PointerCamera() = default;
    virtual WorldRay ScreenPointToRay(Vec2 screen, Vec2 screenSize) const = 0;
    virtual Vec2 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const = 0;
};

class OrthographicPointerCamera : public PointerCamera {
public:
    Vec3 position{0, 0, -10};
    float orthographicSize = 5;  // half the view's height in world units
    WorldRay ScreenPointToRay(Vec2 screen, Vec2 screenSize) const override;
    Vec2 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const override;
};

// Something a pointer ray can hit: the UI canvases, the 2D and 3D physics worlds.
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    // Higher goes first: UI canvases use UI_PRIORITY plus their order, 2D colliders PHYSICS2D_PRIORITY, 3D
    // colliders PHYSICS3D_PRIORITY.
    virtual int priority() const = 0;
    // Appends the hits under `screen`, best first.
    virtual void Raycast(Vec2 screen, const WorldRay& ray, std::vector<RaycastResult>& out) = 0;

    static constexpr int UI_PRIORITY = 1000;
    static constexpr int PHYSICS2D_PRIORITY = 200;
    static constexpr int PHYSICS3D_PRIORITY = 100;
};

enum class Key { ESCAPE, BACK, F11, ENTER, BACKSPACE, LEFT, RIGHT, HOME, END, DELETE_KEY, COUNT };

class EventSystem {
public:
    // The event system of the running engine (made on first use; one per Runtime).
    static EventSystem& Current();
    // Nullptr when none was made for the running engine (safe to call during shutdown).
    static EventSystem* IfExists();

    // Raw input, queued until the next INPUT phase.
    void PointerDown(int pointerId, Vec2 screen);
    void PointerMove(int pointerId, Vec2 screen);
    void PointerUp(int pointerId, Vec2 screen);
    void KeyDown(Key key);
    void TextInput(const std::string& utf8);
    // Handles the queue now (the INPUT phase calls this).
    void Process();

    // The picture's size in pixels (the render system keeps it), which canvases and cameras map against.
    static Vec2 screenSize();
    // The camera used to turn screen points into world rays; nullptr restores the main camera.
    void SetCamera(std::shared_ptr<PointerCamera> camera);
    const PointerCamera& camera() const { return *camera_; }
    WorldRay ScreenPointToRay(Vec2 screen) const { return camera_->ScreenPointToRay(screen, screenSize()); }
    Vec2 WorldToScreenPoint(const Vec3& world) const {
        return camera_->WorldToScreenPoint(world, screenSize());
    }

    void AddRaycaster(PointerRaycaster* r);
    void RemoveRaycaster(PointerRaycaster* r);
    // Every hit under a screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vec2 screen);
    // The same into a list the caller keeps (its old contents dropped).
    void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out);

    // Pixels a pointer must move before a drag starts.
    float dragThreshold = 10.0f;

    // The object selected by a click (an input field being edited), or empty.
    GameObject* currentSelected() const { return selected_.get(); }
    void SetSelected(GameObject* go);

    // Frame state read by Input.
    struct PointerState {
        bool down = false, wentDown = false, wentUp = false;
        Vec2 position{};
    };
    const PointerState& primary() const { return primary_; }
    const PointerState& secondary() const { return secondary_; }
    bool KeyWentDown(Key k) const { return keysDown_[static_cast<int>(k)]; }
    const std::string& textThisFrame() const { return text_; }
    int pointersDown() const;
    // The pointer data of a pointer that is down (nullptr otherwise).
    const PointerEventData* Pointer(int pointerId) const;

private:
    friend class Runtime;  // made as a service of the run
    EventSystem();
    ~EventSystem();
    struct Raw {
        enum class Kind { DOWN, MOVE, UP, KEY, TEXT } kind;
        int id = 0;
        Vec2 pos{};
        Key key = Key::ESCAPE;
        std::string text;
    };
    struct Active {
        std::unique_ptr<PointerEventData> data;
    };
    void HandleDown(int id, Vec2 pos);
    void HandleMove(int id, Vec2 pos);
    void HandleUp(int id, Vec2 pos);
    RaycastResult TopHit(Vec2 screen);
    PointerEventData* Find(int id);
    void UpdatePrimary(int id, Vec2 pos, int change);

    Runtime* owner_ = nullptr;  // the run whose INPUT phase handles the queue
    int hookId_ = 0;
    std::vector<Raw> queue_;
    std::vector<Raw> batch_;  // Process's room for the queue it handles
    bool processing_ = false;
    std::vector<PointerRaycaster*> raycastOrder_;  // RaycastAll's room
    std::vector<RaycastResult> hits_;              // TopHit's room
    std::vector<PointerRaycaster*> raycasters_;
    std::shared_ptr<PointerCamera> camera_;
    std::unique_ptr<PointerRaycaster> physics_;
    std::vector<std::unique_ptr<PointerEventData>> pointers_;
    std::vector<std::unique_ptr<PointerEventData>> sparePointers_;  // released, for the next presses
    Ref<GameObject> selected_;
    PointerState primary_, secondary_;
    bool keysDown_[static_cast<int>(Key::COUNT)] = {};
    std::string text_;
    float lastClickTime_ = -1;
    int lastClickCount_ = 0;
    Vec2 lastClickPos_{};
};

// The polled view of input for game code.
class Input {
public:
    // Button 0: the primary pointer (left mouse button or first finger); 1: the right mouse button.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The primary pointer's last screen position.
    static Vec2 mousePosition();
    static int touchCount();
    static bool GetKeyDown(Key key);
    // Text typed this frame (UTF-8).
    static std::string inputString();
};

}  // namespace Engine
