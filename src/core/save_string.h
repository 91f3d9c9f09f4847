/*
 * Holds the texts under which values sit in the preference store, so that writer and reader of a
 * value share one spelling.
 */
#pragma once
// The preference keys that the game's services share.
namespace Quorbel::SDK {

struct SaveString {
    static constexpr const char* CFGID = "CFGID";
    static constexpr const char* QBUID = "QBUID";
    // The text, not the constant's name, is the key: changing "ConfigURL" would leave a value
    // saved earlier out of reach.
    static constexpr const char* CONFIG_URL = "ConfigURL";
    static constexpr const char* AUDIO_SETTING = "AUDIO_SETTING";
    static constexpr const char* BUILD_NUMBER = "BUILD_NUMBER";
    static constexpr const char* LANGUAGE = "LANGUAGE";
    static constexpr const char* TURN_OFF_ADS = "TurnOffAds";
    static constexpr const char* SAVE_GAME_DATA = "SAVE_GAME_DATA";
    static constexpr const char* FIRST_LOGIN = "FIRST_LOGIN";
    static constexpr const char* DAILY_LEVEL_PLAYING = "DAILY_LEVEL_PLAYING";
    static constexpr const char* DAILY_LEVEL_LAST_PLAYED_DAY = "DAILY_LEVEL_LAST_PLAYED_DAY";
    static constexpr const char* PLAY_APART = "play_apart";
};

}  // namespace Quorbel::SDK
