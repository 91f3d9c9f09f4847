#pragma once
// Named layers (at most 32), read from assets/Data/Layers.json {"layers": ["Default", ...]} where the index
// is the layer number. The physics modules read the collision matrix from the same file.
#include <initializer_list>
#include <string>
#include <vector>

namespace Engine {

class Layers {
public:
    // -1 when the name is unknown.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<const char*> names);
    static int GetMask(const std::vector<std::string>& names);
    static const std::vector<std::string>& Names();
    // Reloads the names from the assets folder (done on first use).
    static void Reload();
};

}  // namespace Engine
