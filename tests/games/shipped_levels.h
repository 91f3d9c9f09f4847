#pragma once
// The shipped levels of one puzzle kind, in play order: the shipped configuration's level list, kept to the
// names that begin with the kind's prefix ("PullThePin_", "TileMove_", ...).
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

inline const std::string SHIPPED_ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

inline std::vector<std::string> ShippedLevelsOfKind(const std::string& prefix) {
    std::ifstream in(SHIPPED_ASSETS + "/StreamingAssets/Config/data.json");
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> out;
    if (j.is_object() && j.contains("levelsData") && j["levelsData"].is_array())
        for (const auto& n : j["levelsData"])
            if (n.is_string() && n.get<std::string>().rfind(prefix, 0) == 0)
                out.push_back(n.get<std::string>());
    return out;
}
