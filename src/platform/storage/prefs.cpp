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
    uint64_t runtimeSerial = 0;
    bool dirty = false;
    double changedAt = 0;
};
Store store;

void Load() {
    store.values.clear();
    store.dirty = false;
    std::string text;
    if (!ReadWholeFile(store.path, text)) return;  // a first run has no file
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto& v = it.value();
            if (!v.is_object() || v.size() != 1) continue;
            if (v.contains("i") && v["i"].is_number_integer()) store.values[it.key()] = v["i"].get<int32_t>();
            else if (v.contains("f") && v["f"].is_number()) store.values[it.key()] = v["f"].get<float>();
            else if (v.contains("s") && v["s"].is_string()) store.values[it.key()] = v["s"].get<std::string>();
        }
    } catch (const std::exception& e) {
        store.values.clear();
        Log::Error("The preference file " + store.path + " is damaged (" + e.what() + "); starting empty");
    }
}

void Ensure() {
    uint64_t serial = Runtime::Exists() ? Runtime::Current().serial() : 0;
    std::string path = Application::persistentDataPath() + "/prefs.json";
    if (serial == store.runtimeSerial && path == store.path) return;
    if (store.dirty) Prefs::Save();
    store.path = path;
    store.runtimeSerial = serial;
    Load();
    if (Runtime::Exists()) {
        Runtime& rt = Runtime::Current();
        rt.AddHook(Phase::END_FRAME, [](float) { Prefs::Tick(); }, 100);
        rt.AddSaveHandler([] { Prefs::Save(); });
    }
}

void Changed() {
    if (!store.dirty) store.changedAt = Time::unscaledTimeAsDouble();
    store.dirty = true;
}
}  // namespace

int32_t Prefs::GetInt(const std::string& key, int32_t def) {
    Ensure();
    auto it = store.values.find(key);
    if (it == store.values.end()) return def;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

float Prefs::GetFloat(const std::string& key, float def) {
    Ensure();
    auto it = store.values.find(key);
    if (it == store.values.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    Ensure();
    auto it = store.values.find(key);
    if (it == store.values.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

void Prefs::SetInt(const std::string& key, int32_t v) {
    Ensure();
    store.values[key] = v;
    Changed();
}
void Prefs::SetFloat(const std::string& key, float v) {
    Ensure();
    store.values[key] = v;
    Changed();
}
void Prefs::SetString(const std::string& key, const std::string& v) {
    Ensure();
    store.values[key] = v;
    Changed();
}

bool Prefs::HasKey(const std::string& key) {
    Ensure();
    return store.values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    Ensure();
    if (store.values.erase(key)) Changed();
}

void Prefs::DeleteAll() {
    Ensure();
    store.values.clear();
    Changed();
}

void Prefs::Save() {
    if (!store.dirty || store.path.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : store.values) {
        if (auto* i = std::get_if<int32_t>(&v)) j[k] = {{"i", *i}};
        else if (auto* f = std::get_if<float>(&v)) j[k] = {{"f", *f}};
        else j[k] = {{"s", std::get<std::string>(v)}};
    }
    if (WriteFileAtomically(store.path, j.dump(1))) store.dirty = false;
}

void Prefs::Tick() {
    if (store.dirty && Time::unscaledTimeAsDouble() - store.changedAt >= SAVE_DELAY) Save();
}

void Prefs::Reload() {
    store.runtimeSerial = ~0ull;
    store.dirty = false;
    Ensure();
}

std::string Prefs::FilePath() {
    Ensure();
    return store.path;
}

}  // namespace Engine
