/*
 * Holds the event name strings in one place, so that code recording an event refers to a constant
 * and a misspelt name fails to compile instead of creating a new event.
 */
#pragma once
// Names of the analytics events the kit and the game record.

namespace Quorbel::SDK {

// Static constexpr members are implicitly inline, so the header can be included anywhere without a
// matching definition in a .cpp file. The strings are what gets recorded: changing one splits an
// event's history, while renaming a constant does not.
struct EventsDef {
    static constexpr const char* IMPRESSION_INTERSTITIAL = "impression_interstitial";
    static constexpr const char* IMPRESSION_BANNER = "impression_banner";
    // The text is not always the constant's name in lower case: here it ends in "_rewarded_video".
    static constexpr const char* IMPRESSION_REWARDED = "impression_rewarded_video";
    static constexpr const char* CLICKED_BANNER = "clicked_banner";
    static constexpr const char* CLICKED_INTERSTITAL = "clicked_interstitial";
    static constexpr const char* CLICKED_REWARDED_VIDEO = "clicked_rewarded_video";
    static constexpr const char* LOADED_BANNER = "loaded_banner";
    static constexpr const char* LOADED_INTERSTITAL = "loaded_interstitial";
    static constexpr const char* LOADED_REWARDED_VIDEO = "loaded_rewarded_video";
    static constexpr const char* CLOSED_INTERSTITIAL = "closed_interstitial";
    static constexpr const char* CLOSED_REWARDED_VIDEO = "closed_rewarded_video";
    static constexpr const char* REFRESHING_BANNER = "refreshing_banner";
    // The recorded text puts "video" first, as does the next one.
    static constexpr const char* REWARD_RECEIVED = "video_reward_received";
    static constexpr const char* REWARDED_AVAILABILITY = "video_reward_availability";
    static constexpr const char* OPEN = "open";
    static constexpr const char* LOADING_START = "loading_start";
    static constexpr const char* LOADING_END = "loading_end";
    static constexpr const char* LEVEL_ATTEMPTS = "level_attempts";
    static constexpr const char* COMPLETED_LEVEL = "completed_level";
    static constexpr const char* CLICKED_CROSS_PROMO = "clicked_cross_promo";
    static constexpr const char* IMPRESSION_CROSS_PROMO = "impression_cross_promo";
    static constexpr const char* PRESS_HINT = "press_hint";
    static constexpr const char* PRESS_SKIP = "press_skip";
    // The recorded text is plural although the constant is not.
    static constexpr const char* PRESS_LEVEL = "press_levels";
    static constexpr const char* PRESS_UPDATEGAME_BUTTON = "press_update_game";
    static constexpr const char* PRESS_RATING = "press_rating";
};

}  // namespace Quorbel::SDK
