#pragma once
// Sound channels and the two identifier sets. An identifier's value is its index in the sound system's clip
// list: 0 is the brand jingle (SoundIDs), 1 to 56 everything else (ExSoundIDs).

#include <string>
#include <utility>
#include <vector>

enum class SoundType { MUSIC = 0, SFX = 1, AMBIENCE = 2 };

enum class SoundIDs { EMPTY = -1, SFX_SONIC_BRAND = 0 };

enum class ExSoundIDs {
    EMPTY = -1,
    BGM = 1,
    SFX_IMPACT_HARD_1,
    SFX_IMPACT_HARD_2,
    SFX_IMPACT_HARD_3,
    SFX_COLLECT_ITEM_1,
    SFX_COLLECT_ITEM_2,
    SFX_COLLECT_ITEM_3,
    SFX_COLLECT_ITEM_4,
    SFX_LEVEL_COMPLETED,
    SFX_CHEER,
    SFX_THUMPS,
    SFX_LEVEL_FAILED,
    UI_ACCEPT,
    UI_BACK,
    UI_RESET,
    SFX_IMPACT_SOFT,
    SFX_POP_BUBBLE,
    SFX_ANVIL,
    SFX_CLANK,
    SFX_GAS_1,
    AMB_LAVA_LOOP,
    AMB_ROLLING_ROCK,
    SFX_OUH,
    SFX_TOILET_FLUSH,
    SFX_WATER,
    SFX_GIRL_HAPPY_AH_1,
    SFX_GIRL_HAPPY_AH_2,
    SFX_GIRL_HAPPY_OOH_1,
    SFX_GIRL_HAPPY_OOH_2,
    SFX_GIRL_HAPPY_OOH_3,
    SFX_GIRL_HAPPY_OOH_4,
    SFX_GIRL_MAD_1,
    SFX_GIRL_MAD_2,
    SFX_GIRL_NO_1,
    SFX_GIRL_NO_2,
    SFX_MAN_AH_1,
    SFX_MAN_HAPPY_1,
    SFX_MAN_SAD_1,
    SFX_MAN_SAD_2,
    SFX_MAN_WOO,
    SFX_MAN_WOOHOO,
    SFX_THIEF_HURT_1,
    SFX_THIEF_HURT_2,
    SFX_THIEF_LAUGH_1,
    SFX_THIEF_LAUGH_2,
    SFX_THIEF_THROW,
    SFX_ELECTRIC_EXPLOSION,
    AMB_FIRE_LOOP,
    AMB_ICE_WIND_LOOP,
    AMB_WATER_LOOP,
    SFX_TURN_TO_ICE,
    SFX_WATERPIPE_END,
    AMB_LASER,
    SFX_SPRING_BOUNCE,
    SFX_FLAME_THROWER,
    SFX_ICE_BLOW,
};

// Names and values of ExSoundIDs (EMPTY first), for scene data and the debug view.
const std::vector<std::pair<std::string, int>>& ExSoundIDNames();
