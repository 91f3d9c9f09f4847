#pragma once
// The text identifiers the game's code looks up, and the ones its screens are built with. Every language's
// table must hold all of them; the English table is the source the others are translated from.

#include <string>
#include <string_view>
#include <vector>

namespace Quorbel::TextKeys {

// Game view: the level title, formatted with the level number for "{0}".
inline constexpr const char* LEVEL = "UI_LEVEL";
// Result view: the end text once the last level of the list has been played.
inline constexpr const char* COME_BACK_TOMORROW = "UI_COMEBACKTOMOROW";
// Result view: one of the cheers "ENDING_PHRASE_1" … "ENDING_PHRASE_68", drawn at random.
inline constexpr int ENDING_PHRASE_COUNT = 68;
std::string EndingPhrase(int number);
// A level's opening dialog line: its scene name in upper case.
std::string LevelDialog(std::string_view levelName);
// The result view's end text for a level: "END_" and the scene name in upper case.
std::string LevelEnd(std::string_view levelName);

// The texts of the screens (titles, buttons, prompts), named in the view templates by their "String_ID".
const std::vector<std::string>& ScreenKeys();

// Every identifier above, for the given level list.
std::vector<std::string> RequiredKeys(const std::vector<std::string>& levelNames);

// The level list the game ships with when no configuration says otherwise.
std::vector<std::string> DefaultLevelNames();

}  // namespace Quorbel::TextKeys
