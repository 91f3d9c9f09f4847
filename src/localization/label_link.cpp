/*
 * Keeps the link as a plain component reference and reaches its text label side by dynamic_cast,
 * both to filter what the field accepts and on each access.
 */
#include "localization/label_link.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/text/text_label.h"

namespace Quorbel {

namespace {
Engine::Object* CastToTextLabel(Engine::GameObject* go, const std::string& componentType) {
    return Engine::CastRefToComponentOf(go, componentType, [](Engine::Component* c) {
        return dynamic_cast<Engine::Text::TextLabel*>(c) != nullptr;
    });
}
}  // namespace

void LabelLink::Serialize(Engine::Fields& f, const char* name) {
    f.RefField(name, component_, &CastToTextLabel);
}

Engine::Text::TextLabel* LabelLink::get() const {
    return dynamic_cast<Engine::Text::TextLabel*>(component_.get());
}

// Also hands out the match as a component, the form Set takes. That output is untouched when
// nothing matches, so callers start it at null.
Engine::Text::TextLabel* LabelLink::FindOn(const Engine::GameObject& go, Engine::Component** component) {
    for (const auto& c : go.components()) {
        if (auto* label = dynamic_cast<Engine::Text::TextLabel*>(c.get())) {
            if (component) *component = c.get();
            return label;
        }
    }
    return nullptr;
}

}  // namespace Quorbel
