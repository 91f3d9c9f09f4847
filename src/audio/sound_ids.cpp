#include "audio/sound_ids.h"

#include "audio/clip_recipes.h"

const std::vector<std::pair<std::string, int>>& ExSoundIDNames() {
    // The clip list is named after the identifiers, so the names come from it (index = value).
    static const std::vector<std::pair<std::string, int>> names = [] {
        std::vector<std::pair<std::string, int>> v{{"EMPTY", static_cast<int>(ExSoundIDs::EMPTY)}};
        const auto& recipes = ClipRecipes();
        for (size_t i = 1; i < recipes.size(); ++i) v.emplace_back(recipes[i].name, static_cast<int>(i));
        return v;
    }();
    return names;
}
