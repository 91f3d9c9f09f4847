#include "platform/storage/prefs.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/prefs_file.h"
#include "platform/storage/save_backoff.h"

namespace Engine {

namespace {
using PrefsFile::Entry;

struct Store {
    PrefsFile::Values values;
    std::string path;
    bool dirty = false;
    double changedAt = 0;
    SaveBackoff backoff;

    void Load();
    // Writes the values when they changed; whether the file now holds them.
    bool Save();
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

// Keeps the bytes of a damaged file beside it, under the first free name (an identical earlier copy counts
// as kept). Returns the name, or "" when no copy could be written.
std::string KeepDamaged(const std::string& path, const std::string& text) {
    for (int n = 1; n <= 100; ++n) {
        std::string name = path + ".damaged";
        if (n > 1) name += '.' + std::to_string(n);
        std::string old;
        if (ReadWholeFile(name, old)) {
            if (old == text) return name;
            continue;
        }
        std::string error;
        return WriteFileAtomically(name, text, &error) ? name : "";
    }
    return "";
}

void Store::Load() {
    values.clear();
    dirty = false;
    std::string text, unreadable;
    if (!ReadRegularFile(path, text, MAX_FILE_BYTES, unreadable)) {
        // A first run has no file. Anything else that cannot be read (no regular file, far too long) is
        // reported and the store starts empty; the next save puts a proper file in its place.
        if (!unreadable.empty()) Log::Error("The preference file cannot be read: " + unreadable);
        return;
    }
    try {
        PrefsFile::Parse(text, values);
        return;
    } catch (const std::exception& e) {
        values.clear();
        PrefsFile::Salvage(text, values);
        std::string kept = KeepDamaged(path, text);
        Log::Error("The preference file " + path + " is damaged (" + e.what() + "); " +
                   (kept.empty() ? "no copy of it could be kept" : "kept as " + kept) + ", " +
                   std::to_string(values.size()) + " entries recovered");
    }
    // What was recovered replaces the damaged file at the next save.
    changedAt = Time::unscaledTimeAsDouble();
    dirty = true;
}

bool Store::Save() {
    if (!dirty || path.empty()) return true;
    std::string text, error;
    try {
        text = PrefsFile::Format(values);
    } catch (const std::exception& e) {  // not expected: every text in the file is UTF-8
        error = "Cannot write the preference file " + path + ": " + e.what();
    }
    if (error.empty() && WriteFileAtomically(path, text, &error)) {
        dirty = false;
        if (backoff.Succeeded()) Log::Warning("The preference file " + path + " is saved again");
        return true;
    }
    // Retried later (see SaveBackoff), reported once.
    if (backoff.Failed(Time::unscaledTimeAsDouble())) Log::Error(error + "; retrying");
    return false;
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

bool Prefs::Save() {
    Store* store = Active();
    return !store || store->Save();
}

bool Prefs::Pending() {
    Store* store = Active();
    return store && store->dirty;
}

void Prefs::Tick() {
    Store* store = Active();
    if (!store || !store->dirty) return;
    const double now = Time::unscaledTimeAsDouble();
    if (now - store->changedAt >= SAVE_DELAY && store->backoff.Due(now)) store->Save();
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
