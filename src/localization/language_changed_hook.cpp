/*
 * Subscribe stores the id that LanguageChangedEvents.Add returns together with a reference to the
 * listener it came from, and Unsubscribe uses that pair to take back exactly that handler.
 */
#include "localization/language_changed_hook.h"

#include <utility>

#include "base/logger.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace Quorbel {

bool LanguageChangedHook::Subscribe(Engine::Component* owner, std::function<void()> refresh) {
    if (IsSubscribed()) return true;
    EventListener* events = EventListener::Instance();
    // A null owner or an empty refresh is refused as well, before id_ or events_ is touched.
    if (!events || !owner || !refresh) return false;
    Engine::Ref<Engine::Component> self(owner);
    id_ = events->LanguageChangedEvents.Add(
        [self, refresh = std::move(refresh)] {
            if (self) refresh();
        },
        owner);
    events_ = events;
    return true;
}

void LanguageChangedHook::Unsubscribe() {
    if (EventListener* events = events_.get()) events->LanguageChangedEvents.Remove(id_);
    events_.reset();
    id_ = 0;
}

void WarnNoLanguageChanges(const Engine::GameObject& go) {
    Logger::Warning("No EventListener: " + go.name() + " will not follow language changes");
}

}  // namespace Quorbel
