/*
 * Builds the text identifiers that depend on a number or a level name, and joins them with the
 * fixed ones into a single list for a given set of levels.
 */
#include "localization/text_keys.h"

#include "platform/text/utf8.h"

namespace Quorbel::TextKeys {

// The number is appended without padding or a range check, so 7 gives "ENDING_PHRASE_7"; callers
// keep to 1 through ENDING_PHRASE_COUNT.
std::string EndingPhrase(int number) {
    return "ENDING_PHRASE_" + std::to_string(number);
}

// "PullThePin_3" becomes "PULLTHEPIN_3" here and "END_PULLTHEPIN_3" in LevelEnd.
std::string LevelDialog(std::string_view levelName) {
    return Engine::Text::ToUpperUtf8(levelName);
}

std::string LevelEnd(std::string_view levelName) {
    return "END_" + Engine::Text::ToUpperUtf8(levelName);
}

const std::vector<std::string>& ScreenKeys() {
    // Built once on the first call. RequiredKeys takes begin and end from two separate calls,
    // which works only because both return this same vector.
    static const std::vector<std::string> keys = {
        // shared
        "UI_LOADING",
        "UI_CLOSE",
        "UI_OK",
        "UI_NO_THANKS",
        "UI_NO_VIDEO",
        "UI_CALCULATOR_QUESTION",
        // game view
        "UI_SKIP",
        "UI_RESTART",
        "UI_SHOP",
        // result and gift views
        "UI_LEVEL_COMPLETE",
        "UI_NEXT",
        "UI_CLAIM_X3",
        "UI_GIFT_PROGRESS",
        "UI_GIFT_TITLE",
        "UI_GIFT_MESSAGE",
        "UI_GIFT_CLAIM",
        // shop
        "UI_SHOP_TITLE",
        "UI_SHOP_PINS",
        "UI_SHOP_BLOCKS",
        "UI_SHOP_CHARACTERS",
        "UI_SHOP_FREE_COINS",
        "UI_SHOP_NOT_ENOUGH",
        "UI_SHOP_UNLOCK",
        "UI_SHOP_SELECTED",
        "UI_SHOP_OWNED",
        // settings and languages
        "UI_SETTINGS",
        "UI_MUSIC",
        "UI_SOUND",
        "UI_LANGUAGE",
        "UI_CHAT_WITH_US",
        "UI_SELECT_LANGUAGE",
        // rating and update prompts
        "UI_RATE_TITLE",
        "UI_RATE_MESSAGE",
        "UI_RATE_NOW",
        "UI_LATER",
        "UI_UPDATE_TITLE",
        "UI_UPDATE_MESSAGE",
        "UI_UPDATE_NOW",
    };
    return keys;
}

// With the 12 default levels this gives 2 fixed keys, 68 phrases, 38 screen keys and 24 level
// keys, 132 in all. A level name given twice has its keys listed twice.
std::vector<std::string> RequiredKeys(const std::vector<std::string>& levelNames) {
    std::vector<std::string> keys = {LEVEL, COME_BACK_TOMORROW};
    for (int n = 1; n <= ENDING_PHRASE_COUNT; ++n) keys.push_back(EndingPhrase(n));
    keys.insert(keys.end(), ScreenKeys().begin(), ScreenKeys().end());
    for (const auto& name : levelNames) {
        keys.push_back(LevelDialog(name));
        keys.push_back(LevelEnd(name));
    }
    return keys;
}

std::vector<std::string> DefaultLevelNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= 12; ++n) names.push_back("PullThePin_" + std::to_string(n));
    return names;
}

}  // namespace Quorbel::TextKeys
