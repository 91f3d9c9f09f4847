#include "platform/storage/prefs.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"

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

// Text that JSON can carry as it is: well-formed UTF-8 (the table of the Unicode standard, which is also
// what the JSON writer accepts). Anything else is stored as hex so that every byte comes back.
bool IsUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else
            return false;
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return false;
        for (size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

std::string ToHex(const std::string& bytes) {
    static const char* HEX = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += HEX[c >> 4];
        out += HEX[c & 15];
    }
    return out;
}
bool FromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int h = digit(hex[i]), l = digit(hex[i + 1]);
        if (h < 0 || l < 0) return false;
        out += static_cast<char>(h * 16 + l);
    }
    return true;
}

// A key that is not UTF-8 is written as "\u0000x" + hex; so is one that itself starts with NUL, so that
// reading back is never ambiguous.
constexpr char HEX_KEY_MARK[] = {'\0', 'x'};
std::string FileKey(const std::string& key) {
    if (IsUtf8(key) && (key.empty() || key[0] != '\0')) return key;
    return std::string(HEX_KEY_MARK, 2) + ToHex(key);
}
bool StoreKey(const std::string& fileKey, std::string& key) {
    if (fileKey.empty() || fileKey[0] != '\0') {
        key = fileKey;
        return true;
    }
    return fileKey.size() >= 2 && fileKey[1] == 'x' && FromHex(fileKey.substr(2), key);
}

// One entry of the file: {"i": int} | {"f": number} | {"s": text} | {"x": hex of bytes}.
bool ReadEntry(const nlohmann::json& v, Entry& out) {
    if (!v.is_object() || v.size() != 1) return false;
    auto it = v.begin();
    const std::string& type = it.key();
    const nlohmann::json& x = it.value();
    if (type == "i" && x.is_number_integer()) {
        if (x.is_number_unsigned() ? x.get<uint64_t>() > INT32_MAX
                                   : (x.get<int64_t>() < INT32_MIN || x.get<int64_t>() > INT32_MAX))
            return false;
        out = static_cast<int32_t>(x.get<int64_t>());
    } else if (type == "f" && x.is_number()) {
        double d = x.get<double>();
        if (!(std::fabs(d) <= FLT_MAX)) return false;  // a float cannot hold it
        out = static_cast<float>(d);
    } else if (type == "s" && x.is_string()) {
        out = x.get<std::string>();
    } else if (type == "x" && x.is_string()) {
        std::string bytes;
        if (!FromHex(x.get_ref<const std::string&>(), bytes)) return false;
        out = std::move(bytes);
    } else {
        return false;
    }
    return true;
}

// Where a string literal that opens at text[at] ('"') ends (one past its closing quote), or npos.
size_t EndOfString(const std::string& text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
        else if (static_cast<unsigned char>(text[i]) < 0x20)
            return std::string::npos;  // a raw control character never sits in a string
    }
    return std::string::npos;
}
size_t SkipSpace(const std::string& text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    return at;
}

// The entries of a file that no longer parses as a whole: every `"key": {...}` whose key and one-member
// object still read, wherever it stands. Entries are flat, so an object ends at its first closing brace
// outside a string.
void Salvage(const std::string& text, std::map<std::string, Entry>& values) {
    size_t at = 0;
    while ((at = text.find('"', at)) != std::string::npos) {
        size_t keyEnd = EndOfString(text, at);
        if (keyEnd == std::string::npos) return;
        size_t colon = SkipSpace(text, keyEnd);
        size_t open = colon < text.size() && text[colon] == ':' ? SkipSpace(text, colon + 1) : std::string::npos;
        if (open == std::string::npos || open >= text.size() || text[open] != '{') {
            ++at;
            continue;
        }
        size_t close = std::string::npos;
        for (size_t i = open + 1; i < text.size() && close == std::string::npos; ++i) {
            if (text[i] == '"') {
                i = EndOfString(text, i);
                if (i == std::string::npos) break;
                --i;
            } else if (text[i] == '{') {
                break;
            } else if (text[i] == '}') {
                close = i;
            }
        }
        if (close == std::string::npos) {
            ++at;
            continue;
        }
        try {
            nlohmann::json key = JsonDepth::Parse(std::string_view(text).substr(at, keyEnd - at));
            nlohmann::json entry = JsonDepth::Parse(std::string_view(text).substr(open, close + 1 - open));
            std::string name;
            Entry value;
            if (key.is_string() && StoreKey(key.get_ref<const std::string&>(), name) && ReadEntry(entry, value)) {
                values[name] = std::move(value);
                at = close + 1;
                continue;
            }
        } catch (const std::exception&) {
        }
        ++at;
    }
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
    std::string text;
    if (!ReadWholeFile(path, text)) return;  // a first run has no file
    try {
        auto j = JsonDepth::Parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string key;
            Entry value;
            if (StoreKey(it.key(), key) && ReadEntry(it.value(), value)) values[key] = std::move(value);
        }
        return;
    } catch (const std::exception& e) {
        values.clear();
        Salvage(text, values);
        std::string kept = KeepDamaged(path, text);
        Log::Error("The preference file " + path + " is damaged (" + e.what() + "); " +
                   (kept.empty() ? "no copy of it could be kept" : "kept as " + kept) + ", " +
                   std::to_string(values.size()) + " entries recovered");
    }
    // What was recovered replaces the damaged file at the next save.
    changedAt = Time::unscaledTimeAsDouble();
    dirty = true;
}

void Store::Save() {
    if (!dirty || path.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values) {
        nlohmann::json& entry = j[FileKey(k)];
        if (auto* i = std::get_if<int32_t>(&v))
            entry = {{"i", *i}};
        else if (auto* f = std::get_if<float>(&v))
            entry = {{"f", *f}};
        else if (const std::string& s = std::get<std::string>(v); IsUtf8(s))
            entry = {{"s", s}};
        else
            entry = {{"x", ToHex(s)}};
    }
    std::string text;
    try {
        text = j.dump(1);
    } catch (const std::exception& e) {  // not expected: every text above is UTF-8
        Log::Error("Cannot write the preference file " + path + ": " + e.what());
        return;
    }
    if (WriteFileAtomically(path, text)) dirty = false;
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
