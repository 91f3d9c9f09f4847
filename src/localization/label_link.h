#pragma once
// How the localized label components reach their label: a serialized reference to a component of any kind
// that is a text label (the canvas label, a scene label), read as empty once that component is destroyed.

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Engine {
class Fields;
namespace Text {
class TextLabel;
}
}  // namespace Engine

namespace Quorbel {

class LabelLink {
public:
    // Declares the reference as the field `name`; only components that are text labels fit.
    void Serialize(Engine::Fields& f, const char* name);

    Engine::Text::TextLabel* get() const;
    Engine::Component* component() const { return component_.get(); }
    void Set(Engine::Component* component) { component_ = component; }
    explicit operator bool() const { return get() != nullptr; }

    // The first text label on the object, or nullptr.
    static Engine::Text::TextLabel* FindOn(const Engine::GameObject& go, Engine::Component** component);

private:
    Engine::Ref<Engine::Component> component_;
};

}  // namespace Quorbel
