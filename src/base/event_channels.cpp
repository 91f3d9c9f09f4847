/*
 * Turns payloads into values for calls bound in scene data, parses a vector from text, and
 * registers the channel, listener and dispatcher types under the names scene data uses. A bound
 * call reaches a dispatcher through a method registered at the end; the dispatcher raises its
 * channel, whose listeners pass the payload through ToValue to their own bound calls.
 */
#include "base/event_channels.h"

#include <cstdlib>

#include "platform/engine/registry.h"

namespace EventChannels {

// For a payload of exactly these types the plain overloads win over the header's template; others,
// such as Vec3, fall to the template and give an empty value.
Engine::Value ToValue(NoPayload) {
    return {};
}
Engine::Value ToValue(bool v) {
    return v;
}
Engine::Value ToValue(int v) {
    return v;
}
Engine::Value ToValue(float v) {
    return v;
}
Engine::Value ToValue(const std::string& v) {
    return v;
}

}  // namespace EventChannels

void VectorEventDispatcher::TriggerEventText(const std::string& xyz) {
    float parts[3] = {0, 0, 0};
    const char* p = xyz.c_str();
    int n = 0;
    for (; n < 3; ++n) {
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // strtof leaves end at p when it finds no number, so n counts only the numbers read.
        if (end == p) break;
        parts[n] = v;
        p = end;
        while (*p == ' ') ++p;
        if (*p != ',') {
            // The break skips the loop's own increment. Without this, "1,2" would end with n at 1
            // and be rejected.
            ++n;
            break;
        }
        ++p;
    }
    while (*p == ' ') ++p;
    // "1, 2" gives (1, 2, 0); "5" has too few numbers, and "1,2,3,4" leaves "4" unread, so neither
    // raises.
    if (n < 2 || *p != '\0') return;
    TriggerEvent(Engine::Vec3{parts[0], parts[1], parts[2]});
}

QUARTET_DATA_ASSET(BasicEvent, "BasicEvent");
QUARTET_DATA_ASSET(BoolEvent, "BoolEvent");
QUARTET_DATA_ASSET(IntEvent, "IntEvent");
QUARTET_DATA_ASSET(FloatEvent, "FloatEvent");
QUARTET_DATA_ASSET(StringEvent, "StringEvent");
QUARTET_DATA_ASSET(StringArrayEvent, "StringArrayEvent");
QUARTET_DATA_ASSET(VectorEvent, "VectorEvent");
QUARTET_DATA_ASSET(RectEvent, "RectEvent");
QUARTET_DATA_ASSET(AudioClipEvent, "AudioClipEvent");
QUARTET_DATA_ASSET(TextureEvent, "TextureEvent");

QUARTET_COMPONENT(BasicEventListener, "BasicEventListener", Engine::Component);
QUARTET_COMPONENT(BoolEventListener, "BoolEventListener", Engine::Component);
QUARTET_COMPONENT(IntEventListener, "IntEventListener", Engine::Component);
QUARTET_COMPONENT(FloatEventListener, "FloatEventListener", Engine::Component);
QUARTET_COMPONENT(StringEventListener, "StringEventListener", Engine::Component);
QUARTET_COMPONENT(StringArrayEventListener, "StringArrayEventListener", Engine::Component);
QUARTET_COMPONENT(VectorEventListener, "VectorEventListener", Engine::Component);
QUARTET_COMPONENT(RectEventListener, "RectEventListener", Engine::Component);
QUARTET_COMPONENT(AudioClipEventListener, "AudioClipEventListener", Engine::Component);
QUARTET_COMPONENT(TextureEventListener, "TextureEventListener", Engine::Component);

QUARTET_COMPONENT(BasicEventDispatcher, "BasicEventDispatcher", Engine::Component);
QUARTET_COMPONENT(BoolEventDispatcher, "BoolEventDispatcher", Engine::Component);
QUARTET_COMPONENT(FloatEventDispatcher, "FloatEventDispatcher", Engine::Component);
QUARTET_COMPONENT(VectorEventDispatcher, "VectorEventDispatcher", Engine::Component);
QUARTET_COMPONENT(AudioClipEventDispatcher, "AudioClipEventDispatcher", Engine::Component);

QUARTET_METHOD(BasicEventDispatcher, "TriggerEvent", &BasicEventDispatcher::TriggerEvent);
// TriggerEvent is inherited here, so its address has the base template's member type; the cast
// makes it a member of the registered class.
QUARTET_METHOD(BoolEventDispatcher, "TriggerEvent",
               static_cast<void (BoolEventDispatcher::*)(const bool&)>(&BoolEventDispatcher::TriggerEvent));
QUARTET_METHOD(
    FloatEventDispatcher, "TriggerEvent",
    static_cast<void (FloatEventDispatcher::*)(const float&)>(&FloatEventDispatcher::TriggerEvent));
// Bound under the usual name, but to the text version.
QUARTET_METHOD(VectorEventDispatcher, "TriggerEvent", &VectorEventDispatcher::TriggerEventText);
