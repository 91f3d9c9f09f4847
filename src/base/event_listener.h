#pragma once
// In-code notifications that are not channels: the language changed (labels and screens re-read their texts)
// and the reset button was pressed. One EventListener lives in the start-up scene.
#include <functional>
#include <utility>
#include <vector>

#include "base/singleton.h"

// A list of parameterless handlers. Handlers are removed by the id Add gave, or by the owner they were
// added with; removing one that is not there does nothing. Dispatch calls the handlers present when it
// began, skipping any removed meanwhile.
class Multicast {
public:
    int Add(std::function<void()> handler, const void* owner = nullptr);
    void Remove(int id);
    void RemoveOwner(const void* owner);
    void Dispatch() const;
    size_t size() const { return handlers_.size(); }

private:
    struct Entry {
        int id;
        const void* owner;
        std::function<void()> fn;
    };
    bool Has(int id) const;
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

class EventListener : public Quorbel::Utilities::SingletonComponent<EventListener> {
public:
    Multicast LanguageChangedEvents;
    Multicast ResetButtonEvents;

    void DispatchLanguageChanged() const { LanguageChangedEvents.Dispatch(); }
    void DispatchResetButton() const { ResetButtonEvents.Dispatch(); }
};
