#pragma once
// Event channels: loose wiring between code and scene data. A channel is a data asset that any number of
// scenes reference; code raises it with a payload, and listener components placed in scenes forward the
// payload to the callbacks chosen in their data. Dispatcher components let buttons and animation events raise
// a channel.
//
// The concrete families (BasicEvent, IntEvent, ...) are in event_channels.h; this file holds what they share.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace EventChannels {

// The payload of channels that carry none.
struct NoPayload {};

// What a payload looks like to calls set in scene data: plain values pass through; the rest (vectors,
// rectangles, clips, textures, lists) reach data-bound calls as no value, so those calls use their own
// argument.
Engine::Value ToValue(NoPayload);
Engine::Value ToValue(bool v);
Engine::Value ToValue(int v);
Engine::Value ToValue(float v);
Engine::Value ToValue(const std::string& v);
template <class P>
Engine::Value ToValue(const P&) {
    return {};
}

// A callback list with a payload: calls set in scene data (target, component, method) plus listeners added
// from code, invoked in that order.
template <class P>
class Response {
public:
    Engine::EventBinding calls;

    int AddListener(std::function<void(const P&)> f) {
        listeners_.emplace_back(nextId_, std::move(f));
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void Invoke(const P& value) const {
        calls.Invoke(ToValue(value));
        auto snapshot = listeners_;  // a listener may add or remove listeners while called
        for (auto& [id, f] : snapshot) f(value);
    }

private:
    std::vector<std::pair<int, std::function<void(const P&)>>> listeners_;
    int nextId_ = 1;
};

template <class P>
class ChannelListener;

template <class P>
class Channel : public Engine::DataAsset {
public:
    using Payload = P;
    using Listener = ChannelListener<P>;

    // Adds a listener unless it is already there.
    void RegisterListener(Listener* listener) {
        if (!listener || Contains(listener)) return;
        eventListeners.emplace_back(listener);
    }
    void UnregisterListener(Listener* listener) {
        std::erase_if(eventListeners,
                      [listener](const Engine::Ref<Listener>& r) { return r.get() == listener; });
    }
    // Calls every listener registered when the raise began, from the last registered to the first. A listener
    // may unregister itself or any other during the raise: each is called at most once, and only while it is
    // still registered; listeners registered during the raise wait for the next one.
    void Raise(const P& value = P{}) {
        std::vector<Engine::Ref<Listener>> snapshot = eventListeners;
        for (size_t i = snapshot.size(); i-- > 0;) {
            Listener* l = snapshot[i].get();
            if (l && Contains(l)) l->OnEventRaised(value);
        }
    }

    const std::vector<Engine::Ref<Listener>>& Listeners() const { return eventListeners; }

private:
    bool Contains(const Listener* l) const {
        return std::any_of(eventListeners.begin(), eventListeners.end(),
                           [l](const Engine::Ref<Listener>& r) { return r.get() == l; });
    }
    std::vector<Engine::Ref<Listener>> eventListeners;
};

// Listens to its channel while enabled. Scene fields: "Event" (the channel asset), "Response" (the calls).
template <class P>
class ChannelListener : public Engine::Component {
public:
    Channel<P>* Event = nullptr;
    Response<P> response;

    void Serialize(Engine::Fields& f) override {
        f("Event", Event);
        f("Response", response.calls);
    }
    void OnEnable() override {
        if (Event) Event->RegisterListener(this);
    }
    void OnDisable() override {
        if (Event) Event->UnregisterListener(this);
    }
    virtual void OnEventRaised(const P& value) { response.Invoke(value); }
};

// Raises its channel when triggered. Scene field: "RaiseEvent" (the channel asset, may be empty).
template <class P>
class ChannelDispatcher : public Engine::Component {
public:
    Channel<P>* RaiseEvent = nullptr;

    void Serialize(Engine::Fields& f) override { f("RaiseEvent", RaiseEvent); }
    void TriggerEvent(const P& value) {
        if (RaiseEvent) RaiseEvent->Raise(value);
    }
};

}  // namespace EventChannels
