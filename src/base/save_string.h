#pragma once
// Names of the preference keys the game writes.
namespace Quorbel::SDK {

struct SaveString {
    static constexpr const char* CFGID = "CFGID";                  // identifier of the configuration in force
    static constexpr const char* QBUID = "QBUID";                  // backend user identifier
    static constexpr const char* CONFIG_URL = "ConfigURL";         // configuration address
    static constexpr const char* AUDIO_SETTING = "AUDIO_SETTING";  // JSON text of the sound settings
    static constexpr const char* BUILD_NUMBER = "BUILD_NUMBER";    // build number of the last full start-up
    static constexpr const char* LANGUAGE = "LANGUAGE";            // the chosen language
    // Declared for the kit's other games; nothing here reads or writes them.
    static constexpr const char* TURN_OFF_ADS = "TurnOffAds";
    static constexpr const char* SAVE_GAME_DATA = "SAVE_GAME_DATA";
    static constexpr const char* FIRST_LOGIN = "FIRST_LOGIN";
    static constexpr const char* DAILY_LEVEL_PLAYING = "DAILY_LEVEL_PLAYING";
    static constexpr const char* DAILY_LEVEL_LAST_PLAYED_DAY = "DAILY_LEVEL_LAST_PLAYED_DAY";
    static constexpr const char* PLAY_APART = "play_apart";
};

}  // namespace Quorbel::SDK
