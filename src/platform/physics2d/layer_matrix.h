#pragma once
// The named layers (at most 32) and which pairs of layers collide. Both physics worlds filter contacts and
// queries through it. The game's table lives in assets/Data/Layers.json:
//   { "layers": ["Default", "Ground", ...],          index in the list = layer number
//     "ignore": [["Ghost", "Character"], ["UI", "*"]] pairs that never touch ("*" = every layer) }
// Every pair not listed collides.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class LayerMatrix {
public:
    static constexpr int MAX_LAYERS = 32;

    // No names, every layer collides with every layer.
    LayerMatrix();

    // Replaces names and matrix from JSON text. On error returns false, fills `error` and keeps the old
    // table.
    bool LoadJson(std::string_view text, std::string* error = nullptr);
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    // Reads the game's table, Data/Layers.json in the assets folder; false (and `out` as it was) when there
    // is none or it is broken, which is logged with `who` in front.
    static bool LoadGameLayers(LayerMatrix& out, const std::string& who);

    // -1 when the name is unknown.
    int NameToLayer(std::string_view name) const;
    // Empty for an unnamed or out-of-range layer.
    const std::string& LayerToName(int layer) const;
    // Bit mask of the named layers; unknown names are left out.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    // The layers that `layer` collides with, as a bit mask.
    uint32_t CollisionMask(int layer) const;

private:
    std::array<std::string, MAX_LAYERS> names_;
    std::array<uint32_t, MAX_LAYERS> masks_;
};

}  // namespace Engine
