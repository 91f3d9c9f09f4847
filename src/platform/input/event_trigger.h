#pragma once
// Binds pointer events on an object (a collider or a UI element) to methods chosen in scene data:
//
//   {"type": "Engine.EventTrigger", "fields": {"triggers": [
//       {"eventID": "PointerDown", "callback": [{"target": {"ref": "pin"}, "component": "PullThePinGame.Pin",
//                                                "method": "OnPointerDown"}]}, ...]}}
//
// A bound method receives the event data when its type registered it as an event method:
//   void Pin::OnPointerDown(Engine::BaseEventData* data);   // data is a PointerEventData for pointer events
//   QUARTET_EVENT_METHOD(Pin, "OnPointerDown", &Pin::OnPointerDown);
// Other registered methods (QUARTET_METHOD) are called with the binding's own argument.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/input/pointer_event.h"

namespace Engine {

enum class EventTriggerType { POINTER_DOWN, POINTER_UP, POINTER_CLICK, BEGIN_DRAG, DRAG, END_DRAG };

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::POINTER_DOWN;
        EventBinding callback;
        void Serialize(Fields& f);
    };
    std::vector<Entry> triggers;

    void Serialize(Fields& f) override;

    // Listeners from code, called after the bound methods.
    int AddListener(EventTriggerType type, std::function<void(BaseEventData&)> f);
    void RemoveListener(int id);

    void OnPointerDown(PointerEventData& d) override { Dispatch(EventTriggerType::POINTER_DOWN, d); }
    void OnPointerUp(PointerEventData& d) override { Dispatch(EventTriggerType::POINTER_UP, d); }
    void OnPointerClick(PointerEventData& d) override { Dispatch(EventTriggerType::POINTER_CLICK, d); }
    void OnBeginDrag(PointerEventData& d) override { Dispatch(EventTriggerType::BEGIN_DRAG, d); }
    void OnDrag(PointerEventData& d) override { Dispatch(EventTriggerType::DRAG, d); }
    void OnEndDrag(PointerEventData& d) override { Dispatch(EventTriggerType::END_DRAG, d); }

    // Calls one binding's persistent calls with the event data.
    static void InvokeWithData(const EventBinding& binding, BaseEventData& data);

private:
    void Dispatch(EventTriggerType type, BaseEventData& data);
    // The calls of a binding that no handler can change (a copy of this trigger's).
    static void InvokeCalls(const std::vector<EventBinding::Call>& calls, BaseEventData& data);
    std::vector<EventBinding> copies_;  // Dispatch's copies of the entries, room kept from event to event
    bool dispatching_ = false;
    struct Listener {
        int id;
        EventTriggerType type;
        std::function<void(BaseEventData&)> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

// Methods that take the generic event data, found by name along a component's registered type chain.
using EventMethodFn = std::function<void(Component&, BaseEventData*)>;
class EventMethods {
public:
    template <class C>
    static bool Register(const char* name, void (C::*fn)(BaseEventData*)) {
        Add(typeid(C), name, [fn](Component& c, BaseEventData* d) { (static_cast<C&>(c).*fn)(d); });
        return true;
    }
    static const EventMethodFn* Find(const Component& c, const std::string& name);

private:
    static void Add(std::type_index type, const char* name, EventMethodFn fn);
};

}  // namespace Engine

#define QUARTET_EVENT_METHOD(Type, Name, Fn)                                                 \
    [[maybe_unused]] static const bool QUARTET_CONCAT(quartetRegEventMethod_, __COUNTER__) = \
        ::Engine::EventMethods::Register<Type>(Name, Fn)
