#pragma once
// A localized label's hold on the language-changed notice of EventListener: taken once when the label
// starts and given back when it is destroyed. The refresh is guarded by a handle to its component, so it
// never runs on one that is gone, and the hold is given back to the EventListener it was taken from.

#include <functional>

#include "base/event_listener.h"
#include "platform/engine/object.h"

namespace Engine {
class Component;
class GameObject;
}  // namespace Engine

namespace Quorbel {

class LanguageChangedHook {
public:
    // Adds `refresh` for `owner` to the current EventListener's LanguageChangedEvents. Returns false, and
    // holds nothing, when there is no EventListener. A second call while holding changes nothing.
    bool Subscribe(Engine::Component* owner, std::function<void()> refresh);
    // Removes the handler again; does nothing when nothing is held or the EventListener is gone.
    void Unsubscribe();
    bool IsSubscribed() const { return id_ != 0 && static_cast<bool>(events_); }

private:
    Engine::Ref<EventListener> events_;
    int id_ = 0;
};

// Says that the canvas label on `go` will not follow language changes, as no EventListener was there when it
// started (the start-up scene normally provides one).
void WarnNoLanguageChanges(const Engine::GameObject& go);

}  // namespace Quorbel
