#pragma once
// The channel family, one channel, listener and (where scene data needs one) dispatcher per payload type.
// Scene data names them by these names: a channel asset is {"type": "IntEvent"} under assets/Data/, a
// listener is {"type": "IntEventListener", "fields": {"Event": "CoinsChanged", "Response": [...]}}.
#include <string>
#include <vector>

#include "base/event_channel.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/math.h"
#include "platform/render/texture.h"

// A callback list with a 2D-vector payload, for components that offer one; it has no channel of its own.
using Vector2Response = EventChannels::Response<Engine::Vec2>;

using BoolResponse = EventChannels::Response<bool>;
using IntResponse = EventChannels::Response<int>;
using FloatResponse = EventChannels::Response<float>;
using StringResponse = EventChannels::Response<std::string>;
using StringArrayResponse = EventChannels::Response<std::vector<std::string>>;
using Vector3Response = EventChannels::Response<Engine::Vec3>;
using RectResponse = EventChannels::Response<Engine::Rect>;
using AudioClipResponse = EventChannels::Response<Engine::AudioClipPtr>;
using TextureResponse = EventChannels::Response<Engine::Texture>;

class BasicEvent : public EventChannels::Channel<EventChannels::NoPayload> {
public:
    void Raise() { Channel::Raise(EventChannels::NoPayload{}); }
};
class BasicEventListener : public EventChannels::ChannelListener<EventChannels::NoPayload> {
public:
    // Code listeners of a payload-less channel take no argument.
    int AddListener(std::function<void()> f) {
        return response.AddListener([f = std::move(f)](const EventChannels::NoPayload&) { f(); });
    }
};
class BasicEventDispatcher : public EventChannels::ChannelDispatcher<EventChannels::NoPayload> {
public:
    void TriggerEvent() { ChannelDispatcher::TriggerEvent(EventChannels::NoPayload{}); }
};

class BoolEvent : public EventChannels::Channel<bool> {};
class BoolEventListener : public EventChannels::ChannelListener<bool> {};
class BoolEventDispatcher : public EventChannels::ChannelDispatcher<bool> {};

class IntEvent : public EventChannels::Channel<int> {};
class IntEventListener : public EventChannels::ChannelListener<int> {};

class FloatEvent : public EventChannels::Channel<float> {};
class FloatEventListener : public EventChannels::ChannelListener<float> {};
class FloatEventDispatcher : public EventChannels::ChannelDispatcher<float> {};

class StringEvent : public EventChannels::Channel<std::string> {};
class StringEventListener : public EventChannels::ChannelListener<std::string> {};

class StringArrayEvent : public EventChannels::Channel<std::vector<std::string>> {};
class StringArrayEventListener : public EventChannels::ChannelListener<std::vector<std::string>> {};

class VectorEvent : public EventChannels::Channel<Engine::Vec3> {};
class VectorEventListener : public EventChannels::ChannelListener<Engine::Vec3> {};
class VectorEventDispatcher : public EventChannels::ChannelDispatcher<Engine::Vec3> {
public:
    // Scene data carries plain values only, so bound calls give the vector as text: "x,y,z" (or "x,y").
    // Text that is not a vector raises nothing.
    void TriggerEventText(const std::string& xyz);
};

class RectEvent : public EventChannels::Channel<Engine::Rect> {};
class RectEventListener : public EventChannels::ChannelListener<Engine::Rect> {};

class AudioClipEvent : public EventChannels::Channel<Engine::AudioClipPtr> {};
class AudioClipEventListener : public EventChannels::ChannelListener<Engine::AudioClipPtr> {};
// Raised from code (a clip is not a value scene data can hold).
class AudioClipEventDispatcher : public EventChannels::ChannelDispatcher<Engine::AudioClipPtr> {};

class TextureEvent : public EventChannels::Channel<Engine::Texture> {};
class TextureEventListener : public EventChannels::ChannelListener<Engine::Texture> {};
