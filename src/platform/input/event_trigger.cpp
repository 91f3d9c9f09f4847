/*
 * Carries a pointer event to the methods bound in a trigger's entries, then to listeners added
 * from code. Dispatch copies the entries of the matching kind, and InvokeCalls looks up each
 * call's method by name on the target's components. Methods found through EventMethods get the
 * event data; those found through TypeRegistry get the argument stored in the call.
 */
#include "platform/input/event_trigger.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ref_list.h"
#include "platform/engine/registry.h"

namespace Engine {

QUARTET_COMPONENT(EventTrigger, "Engine.EventTrigger", Engine::Component);

namespace {
// Kept inside a function so the table exists on first use: registrations run while static
// variables are initialised, in no fixed order between source files.
std::unordered_map<std::type_index, std::map<std::string, EventMethodFn>>& Table() {
    static std::unordered_map<std::type_index, std::map<std::string, EventMethodFn>> t;
    return t;
}
}  // namespace

void EventMethods::Add(std::type_index type, const char* name, EventMethodFn fn) {
    Table()[type][name] = std::move(fn);
}

const EventMethodFn* EventMethods::Find(const Component& c, const std::string& name) {
    std::type_index type = typeid(c);
    // Climbs from the object's actual type to its bases, so a derived type's method hides a base's
    // of the same name. It ends at an unregistered type, a type that is its own base, or after 32
    // steps.
    for (int guard = 0; guard < 32; ++guard) {
        auto t = Table().find(type);
        if (t != Table().end()) {
            auto it = t->second.find(name);
            if (it != t->second.end()) return &it->second;
        }
        const ComponentTypeInfo* info = TypeRegistry::FindComponentType(type);
        if (!info || info->base == info->type) return nullptr;
        type = info->base;
    }
    return nullptr;
}

void EventTrigger::Entry::Serialize(Fields& f) {
    f.Enum("eventID", eventID,
           {{"PointerDown", EventTriggerType::POINTER_DOWN},
            {"PointerUp", EventTriggerType::POINTER_UP},
            {"PointerClick", EventTriggerType::POINTER_CLICK},
            {"BeginDrag", EventTriggerType::BEGIN_DRAG},
            {"Drag", EventTriggerType::DRAG},
            {"EndDrag", EventTriggerType::END_DRAG}});
    f("callback", callback);
}

void EventTrigger::Serialize(Fields& f) {
    f("triggers", triggers);
}

int EventTrigger::AddListener(EventTriggerType type, std::function<void(BaseEventData&)> fn) {
    // Ids count up and are not reused, so a stale id cannot remove a later listener.
    listeners_.push_back({nextId_, type, std::move(fn)});
    return nextId_++;
}

void EventTrigger::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void EventTrigger::InvokeWithData(const EventBinding& binding, BaseEventData& data) {
    const std::vector<EventBinding::Call> calls = binding.calls;  // a call may change the binding
    InvokeCalls(calls, data);
}

void EventTrigger::InvokeCalls(const std::vector<EventBinding::Call>& calls, BaseEventData& data) {
    for (const EventBinding::Call& call : calls) {
        GameObject* target = call.target.get();
        if (!target) continue;
        bool called = false;
        RefList<Component> comps;
        for (auto& c : target->components()) comps.Add(c.get());
        // The first component that offers the method takes the call; on one component an event
        // method wins over a plain one. An empty component name matches any component.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (!c) continue;
            if (!call.component.empty() && !TypeRegistry::IsOfType(*c, call.component)) continue;
            if (const EventMethodFn* m = EventMethods::Find(*c, call.method)) {
                (*m)(*c, &data);
                called = true;
                break;
            }
            if (const MethodFn* m = TypeRegistry::FindMethod(*c, call.method)) {
                (*m)(*c, call.argument);
                called = true;
                break;
            }
        }
        if (!called)
            Log::Warning("Event call " + call.component + "." + call.method + " found no method on " +
                         target->name());
    }
}

void EventTrigger::Dispatch(EventTriggerType type, BaseEventData& data) {
    Ref<EventTrigger> self(this);
    // Copies of the entries: a handler may edit this trigger or destroy its object. They are assigned over
    // the copies of the last event, whose room (their strings' too) is kept, so a drag that sends an event
    // every frame allocates nothing; a handler that dispatches again gets a list of its own.
    std::vector<EventBinding> nested;
    std::vector<EventBinding>& copies = dispatching_ ? nested : copies_;
    const bool outer = !dispatching_;
    dispatching_ = true;
    // The kept list may be longer than this event needs: after an event with three matches, one
    // with a single match overwrites slot 0 and leaves 1 and 2 stale, so only the first count
    // slots run.
    size_t count = 0;
    for (const Entry& e : triggers) {
        if (e.eventID != type) continue;
        if (count < copies.size())
            copies[count] = e.callback;
        else
            copies.push_back(e.callback);
        ++count;
    }
    for (size_t i = 0; i < count; ++i) InvokeCalls(copies[i].calls, data);
    if (outer) dispatching_ = false;
    if (!self) return;
    // Listeners from code are copied only when one hears this kind of event.
    if (std::none_of(listeners_.begin(), listeners_.end(),
                     [type](const Listener& l) { return l.type == type; }))
        return;
    // A listener may add or remove listeners while this copy is walked; one removed during the
    // event is still called this time.
    auto ls = listeners_;
    for (auto& l : ls)
        if (l.type == type) l.fn(data);
}

}  // namespace Engine
