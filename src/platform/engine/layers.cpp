/*
 * Maps layer names to numbers and bit masks through one shared list, in which a name's index is
 * its layer number. The first lookup loads the list, and it then stays until Reload is called
 * again. The built-in names serve whenever the file gives no usable list.
 */
#include "platform/engine/layers.h"

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"

namespace Engine {

namespace {
std::vector<std::string> names;
bool loaded = false;

const std::vector<std::string>& BuiltIn() {
    static const std::vector<std::string> b = {"Default", "Ground",   "Character",  "PinBody", "DeadZone",
                                               "Item",    "EndPoint", "Water",      "Gas",     "Obstacle",
                                               "Ghost",   "Collider", "InputPoint", "UI"};
    return b;
}

void EnsureLoaded() {
    if (!loaded) Layers::Reload();
}
}  // namespace

void Layers::Reload() {
    // Set before reading, so a missing or broken file is not tried again on every lookup.
    loaded = true;
    names = BuiltIn();
    std::string path = Application::assetsPath() + "/Data/Layers.json";
    std::string text;
    if (!ReadWholeFile(path, text)) return;
    try {
        nlohmann::json j = JsonDepth::Parse(text);
        if (j.contains("layers") && j["layers"].is_array()) {
            std::vector<std::string> read;
            // An entry that is not a string keeps its place as an empty name, so later layers do
            // not shift: in ["A", 5, "B"], B is still layer 2.
            for (auto& n : j["layers"]) read.push_back(n.is_string() ? n.get<std::string>() : std::string());
            if (read.size() > 32) {
                Log::Error(path + ": more than 32 layers; the rest are ignored");
                // Masks are ints with one bit per layer, so index 31 is the last that fits.
                read.resize(32);
            }
            names = std::move(read);
        }
    } catch (const std::exception& e) {
        Log::Error(path + ": " + e.what());
    }
}

int Layers::NameToLayer(const std::string& name) {
    EnsureLoaded();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::LayerToName(int layer) {
    EnsureLoaded();
    return layer >= 0 && layer < static_cast<int>(names.size()) ? names[layer] : std::string();
}

int Layers::GetMask(std::initializer_list<const char*> list) {
    // Unknown names add no bit. Layers 1 and 3 give 2 | 8 = 10.
    int mask = 0;
    for (const char* n : list)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

int Layers::GetMask(const std::vector<std::string>& list) {
    int mask = 0;
    for (auto& n : list)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

const std::vector<std::string>& Layers::Names() {
    EnsureLoaded();
    return names;
}

}  // namespace Engine
