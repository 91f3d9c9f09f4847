#include "platform/storage/prefs.h"

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/storage/atomic_file.h"

namespace Engine {

namespace {
using Entry = std::variant<int32_t, float, std::string>;

struct Store {
    std::map<std::string, Entry> values;
    std::string path;
    bool dirty = false;
    double changedAt = 0;

    void Load();
    void Save();
};

// The store of code that runs with no frame loop; kept to the end, and read again from the file when it is
// next used after a run.
Store* detached = nullptr;

// A run's store: it saves at the run's pause and quit and a second after a change (end-of-frame hook), and
// whatever is still unsaved when the run goes.
struct RunStore : Store {
    RunStore() : owner(Runtime::Current()) {
        if (detached) {
            detached->Save();
            detached->path.clear();
        }
        hook = owner.AddHook(
            Phase::END_FRAME, [](float) { Prefs::Tick(); }, 100);
        owner.AddSaveHandler([this] { Save(); });
    }
    ~RunStore() {
        owner.RemoveHook(hook);
        Save();
    }
    RunStore(const RunStore&) = delete;
    RunStore& operator=(const RunStore&) = delete;

    Runtime& owner;
    int hook = 0;
};

// The store in use now without making one: the run's, else the one of code with no run (nullptr when neither
// was made).
Store* Active() {
    if (Runtime::Exists())
        if (Store* s = Runtime::Current().FindService<RunStore>()) return s;
    return detached;
}

void Store::Load() {
    values.clear();
    dirty = false;
    std::string text;
    if (!ReadWholeFile(path, text)) return;  // a first run has no file
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto& v = it.value();
            if (!v.is_object() || v.size() != 1) continue;
            if (v.contains("i") && v["i"].is_number_integer())
                values[it.key()] = v["i"].get<int32_t>();
            else if (v.contains("f") && v["f"].is_number())
                values[it.key()] = v["f"].get<float>();
            else if (v.contains("s") && v["s"].is_string())
                values[it.key()] = v["s"].get<std::string>();
        }
    } catch (const std::exception& e) {
        values.clear();
        Log::Error("The preference file " + path + " is damaged (" + e.what() + "); starting empty");
    }
}

void Store::Save() {
    if (!dirty || path.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values) {
        if (auto* i = std::get_if<int32_t>(&v))
            j[k] = {{"i", *i}};
        else if (auto* f = std::get_if<float>(&v))
            j[k] = {{"f", *f}};
        else
            j[k] = {{"s", std::get<std::string>(v)}};
    }
    if (WriteFileAtomically(path, j.dump(1))) dirty = false;
}

// The store in use, made on first use.
Store& Made() {
    if (Runtime::Exists()) return Runtime::Current().Service<RunStore>();
    if (!detached) detached = new Store();
    return *detached;
}

std::string FileFor() {
    return Application::persistentDataPath() + "/prefs.json";
}

// The store in use, (re)read when the persistent-data folder is another.
Store& Ensure() {
    Store& s = Made();
    if (std::string path = FileFor(); path != s.path) {
        s.Save();
        s.path = path;
        s.Load();
    }
    return s;
}

void Changed(Store& store) {
    if (!store.dirty) store.changedAt = Time::unscaledTimeAsDouble();
    store.dirty = true;
}
}  // namespace

int32_t Prefs::GetInt(const std::string& key, int32_t def) {
    Store& store = Ensure();
    auto it = store.values.find(key);
    if (it == store.values.end()) return def;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

float Prefs::GetFloat(const std::string& key, float def) {
    Store& store = Ensure();
    auto it = store.values.find(key);
    if (it == store.values.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    Store& store = Ensure();
    auto it = store.values.find(key);
    if (it == store.values.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

void Prefs::SetInt(const std::string& key, int32_t v) {
    Store& store = Ensure();
    store.values[key] = v;
    Changed(store);
}
void Prefs::SetFloat(const std::string& key, float v) {
    Store& store = Ensure();
    store.values[key] = v;
    Changed(store);
}
void Prefs::SetString(const std::string& key, const std::string& v) {
    Store& store = Ensure();
    store.values[key] = v;
    Changed(store);
}

bool Prefs::HasKey(const std::string& key) {
    return Ensure().values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    Store& store = Ensure();
    if (store.values.erase(key)) Changed(store);
}

void Prefs::DeleteAll() {
    Store& store = Ensure();
    store.values.clear();
    Changed(store);
}

void Prefs::Save() {
    if (Store* store = Active()) store->Save();
}

void Prefs::Tick() {
    Store* store = Active();
    if (store && store->dirty && Time::unscaledTimeAsDouble() - store->changedAt >= SAVE_DELAY) store->Save();
}

void Prefs::Reload() {
    Store& store = Made();
    store.dirty = false;  // unsaved changes are dropped
    store.path = FileFor();
    store.Load();
}

std::string Prefs::FilePath() {
    return Ensure().path;
}

}  // namespace Engine
