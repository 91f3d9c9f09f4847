// The parts of fields.h that are not inline: physics limits on loaded values, reference casts and event
// bindings.
#include "platform/engine/fields.h"

#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"

namespace Engine {

namespace {
// The finite test refuses NaN and infinities whatever the limit.
bool Within(float v, float limit) {
    return std::isfinite(v) && std::fabs(v) <= limit;
}
std::string BeyondLimit(float limit) {
    return "beyond the physics limit of ±" + std::to_string(static_cast<long long>(limit)) +
           "; the field keeps its value";
}
}  // namespace

void Fields::Bounded(const char* name, float& v, float limit) {
    // Reads into a copy, so a refused value leaves v untouched. When not loading, the limit is not
    // checked.
    float t = v;
    Field(name, t);
    if (Loading() && !Within(t, limit)) return Refuse(name, BeyondLimit(limit));
    v = t;
}

void Fields::Bounded(const char* name, Vec2& v, float limit) {
    Vec2 t = v;
    Field(name, t);
    // One component out of range refuses the whole vector, so x and y are never taken from
    // different sources.
    if (Loading() && !(Within(t.x, limit) && Within(t.y, limit))) return Refuse(name, BeyondLimit(limit));
    v = t;
}

void Fields::Bounded(const char* name, Vec3& v, float limit) {
    Vec3 t = v;
    Field(name, t);
    if (Loading() && !(Within(t.x, limit) && Within(t.y, limit) && Within(t.z, limit)))
        return Refuse(name, BeyondLimit(limit));
    v = t;
}

void Fields::Bounded(const char* name, std::vector<Vec2>& v, float limit) {
    std::vector<Vec2> t = v;
    (*this)(name, t);
    // A single bad point refuses the whole list, and v keeps its earlier points.
    if (Loading())
        for (Vec2 p : t)
            if (!(Within(p.x, limit) && Within(p.y, limit))) return Refuse(name, BeyondLimit(limit));
    v = std::move(t);
}

Object* CastRefToGameObject(GameObject* go, const std::string&) {
    return go;
}

Object* CastRefToComponentOf(GameObject* go, const std::string& typeName, bool (*fits)(Component*)) {
    // Returns the first component in list order that passes both tests. An empty typeName leaves
    // only the fits test, and the object's own transform is matched by address under the name
    // Engine.Transform.
    for (auto& c : go->components()) {
        if (!fits(c.get())) continue;
        if (!typeName.empty() && !TypeRegistry::IsOfType(*c, typeName) &&
            !(typeName == "Engine.Transform" && c.get() == &go->transform()))
            continue;
        return c.get();
    }
    return nullptr;
}

int EventBinding::AddListener(std::function<void(const Value&)> f) {
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(f));
    return id;
}

int EventBinding::AddListener(std::function<void()> f) {
    return AddListener([f = std::move(f)](const Value&) { f(); });
}

void EventBinding::RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
}

// Runs the configured calls first, then the listeners. A call whose target is gone is skipped
// silently.
void EventBinding::Invoke(const Value& v) const {
    // Copies: a call may change this binding.
    std::vector<Call> calls_ = calls;
    for (const Call& c : calls_) {
        GameObject* target = c.target.get();
        if (!target) continue;
        bool called = false;
        for (size_t i = 0; i < target->components().size(); ++i) {
            Component* comp = target->components()[i].get();
            // With no component name, each component is tried for the method. The first that has
            // it takes the call, and the search stops there.
            if (!c.component.empty() && !TypeRegistry::IsOfType(*comp, c.component)) continue;
            if (const MethodFn* m = TypeRegistry::FindMethod(*comp, c.method)) {
                (*m)(*comp, c.dynamic ? v : c.argument);
                called = true;
                break;
            }
        }
        if (!called)
            Log::Warning("Event call " + c.component + "." + c.method + " found no method on " +
                         target->name());
    }
    // Copied after the calls above, so a listener they added is told in this round. One removed by
    // another listener during the loop is still called this time.
    auto ls = listeners_;
    for (auto& [id, f] : ls) f(v);
}

}  // namespace Engine
