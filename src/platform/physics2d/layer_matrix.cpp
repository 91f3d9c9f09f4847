/*
 * Parses the layer table into name slots and collision masks, one bit per partner layer, and
 * answers name, mask and pair lookups from them. LoadGameLayers locates the game's file and hands
 * it to LoadFile, which reads the text for LoadJson. LoadJson fills a separate table and assigns
 * it over this one as its last step, so a rejected table leaves the current one untouched.
 * SetCollides writes both directions of a pair, which keeps the masks symmetric and lets Collides
 * test just one of them.
 */
#include "platform/physics2d/layer_matrix.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"

namespace Engine {

namespace {
// LayerToName returns a reference, so an out-of-range layer needs a string that outlives the call.
const std::string EMPTY_NAME;
bool InRange(int layer) {
    return layer >= 0 && layer < LayerMatrix::MAX_LAYERS;
}
}  // namespace

LayerMatrix::LayerMatrix() {
    masks_.fill(0xFFFFFFFFu);
}

bool LayerMatrix::LoadJson(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    nlohmann::json doc;
    try {
        doc = JsonDepth::Parse(text);
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("layer table is not JSON: ") + e.what());
    }
    if (!doc.is_object()) return fail("layer table is not a JSON object");
    const auto& layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array()) return fail("layer table has no \"layers\" list");
    if (layers->size() > MAX_LAYERS) return fail("layer table names more than 32 layers");

    LayerMatrix next;
    // The list index is the layer number even across empty names: ["Default", "", "Ground"] puts
    // Ground on layer 2.
    for (size_t i = 0; i < layers->size(); ++i) {
        const auto& n = (*layers)[i];
        if (!n.is_string()) return fail("layer " + std::to_string(i) + " is not a name");
        std::string name = n.get<std::string>();
        if (name.empty()) continue;  // an unused slot
        if (name == "*") return fail("\"*\" cannot name a layer");
        if (next.NameToLayer(name) >= 0) return fail("layer name \"" + name + "\" is used twice");
        next.names_[i] = std::move(name);
    }
    auto ignore = doc.find("ignore");
    if (ignore != doc.end()) {
        if (!ignore->is_array()) return fail("\"ignore\" is not a list of pairs");
        for (const auto& pair : *ignore) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return fail("an \"ignore\" entry is not a pair of layer names");
            // Turns a name into a set of layer bits, so that one layer and "*" go through the same
            // loop below. Layer 3 gives 0x8; "*" gives all 32 bits, unnamed layers included.
            auto resolve = [&](const std::string& name, uint32_t& bits) {
                if (name == "*") {
                    bits = 0xFFFFFFFFu;
                    return true;
                }
                int l = next.NameToLayer(name);
                if (l < 0) return false;
                bits = 1u << l;
                return true;
            };
            uint32_t a = 0, b = 0;
            std::string na = pair[0].get<std::string>(), nb = pair[1].get<std::string>();
            if (!resolve(na, a)) return fail("\"ignore\" names unknown layer \"" + na + "\"");
            if (!resolve(nb, b)) return fail("\"ignore\" names unknown layer \"" + nb + "\"");
            // With UI on layer 5, ["UI", "*"] gives a = 0x20 and b = all ones: mask 5 ends up
            // empty and bit 5 is cleared in the other masks, so UI does not even meet itself.
            for (int i = 0; i < MAX_LAYERS; ++i)
                for (int j = 0; j < MAX_LAYERS; ++j)
                    if ((a >> i & 1u) && (b >> j & 1u)) next.SetCollides(i, j, false);
        }
    }
    *this = next;
    return true;
}

bool LayerMatrix::LoadFile(const std::string& path, std::string* error) {
    std::string text, why;
    if (!ReadRegularFile(path, text, MAX_FILE_BYTES, why)) {
        if (error) *error = "cannot open layer table " + path + (why.empty() ? "" : " (" + why + ")");
        return false;
    }
    if (LoadJson(text, error)) return true;
    // LoadJson has filled `error` on each path that returns false, so the path is put in front of
    // this call's own reason.
    if (error) *error = path + ": " + *error;
    return false;
}

int LayerMatrix::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < MAX_LAYERS; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& LayerMatrix::LayerToName(int layer) const {
    return InRange(layer) ? names_[layer] : EMPTY_NAME;
}

uint32_t LayerMatrix::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

bool LayerMatrix::Collides(int a, int b) const {
    return InRange(a) && InRange(b) && (masks_[a] >> b & 1u) != 0;
}

void LayerMatrix::SetCollides(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) return;
    if (collide) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        // Both rows change together; for a == b the two lines clear the same bit.
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

bool LayerMatrix::LoadGameLayers(LayerMatrix& out, const std::string& who) {
    const std::string& assets = Application::assetsPath();
    std::string path = (assets.empty() ? std::string(".") : assets) + "/Data/Layers.json";
    // Tested first so that a game without a table stays quiet: only a file that exists but fails
    // to load is logged.
    if (!std::filesystem::exists(path)) return false;
    std::string error;
    if (out.LoadFile(path, &error)) return true;
    Log::Error(who + ": " + error + "; every layer collides");
    return false;
}

uint32_t LayerMatrix::CollisionMask(int layer) const {
    return InRange(layer) ? masks_[layer] : 0;
}

}  // namespace Engine
