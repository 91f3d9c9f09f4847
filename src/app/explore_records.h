#pragma once
// An explored level as JSON: how a process that explored one level hands its findings to the one that
// prints them all.
#include <string>
#include <vector>

#include "app/level_explore.h"
#include "app/level_survey.h"

namespace Quartet {

struct ExploredLevel {
    ExploreReport report;
    LevelLayout layout;
    std::vector<std::string> keys;  // the item kinds the level turns on
};

std::string WriteExplored(const ExploredLevel& level);
// False when the text is no explored level (a process that died).
bool ReadExplored(const std::string& text, ExploredLevel& out);

}  // namespace Quartet
