#include "audio/clip_recipes.h"

#include "audio/recipes_internal.h"

namespace {
using Engine::Synth::Buffer;
using K = ClipKind;

template <Buffer (*F)(int), int V>
Buffer Variant() {
    return F(V);
}
}  // namespace

const std::vector<ClipRecipe>& ClipRecipes() {
    using namespace Recipes;
    static const std::vector<ClipRecipe> recipes = {
        {"SFX_SONIC_BRAND", K::PHRASE, SonicBrand},
        {"BGM", K::MUSIC, BackgroundTune},
        {"SFX_IMPACT_HARD_1", K::EFFECT, Variant<ImpactHard, 0>},
        {"SFX_IMPACT_HARD_2", K::EFFECT, Variant<ImpactHard, 1>},
        {"SFX_IMPACT_HARD_3", K::EFFECT, Variant<ImpactHard, 2>},
        {"SFX_COLLECT_ITEM_1", K::EFFECT, Variant<CollectItem, 0>},
        {"SFX_COLLECT_ITEM_2", K::EFFECT, Variant<CollectItem, 1>},
        {"SFX_COLLECT_ITEM_3", K::EFFECT, Variant<CollectItem, 2>},
        {"SFX_COLLECT_ITEM_4", K::EFFECT, Variant<CollectItem, 3>},
        {"SFX_LEVEL_COMPLETED", K::PHRASE, LevelCompleted},
        {"SFX_CHEER", K::PHRASE, Cheer},
        {"SFX_THUMPS", K::EFFECT, Thumps},
        {"SFX_LEVEL_FAILED", K::PHRASE, LevelFailed},
        {"UI_ACCEPT", K::EFFECT, UiAccept},
        {"UI_BACK", K::EFFECT, UiBack},
        {"UI_RESET", K::EFFECT, UiReset},
        {"SFX_IMPACT_SOFT", K::EFFECT, ImpactSoft},
        {"SFX_POP_BUBBLE", K::EFFECT, PopBubble},
        {"SFX_ANVIL", K::EFFECT, Anvil},
        {"SFX_CLANK", K::EFFECT, Clank},
        {"SFX_GAS_1", K::LOOP, GasLoop},
        {"AMB_LAVA_LOOP", K::LOOP, LavaLoop},
        {"AMB_ROLLING_ROCK", K::LOOP, RollingRockLoop},
        {"SFX_OUH", K::EFFECT, Ouh},
        {"SFX_TOILET_FLUSH", K::PHRASE, ToiletFlush},
        {"SFX_WATER", K::PHRASE, WaterSplash},
        {"SFX_GIRL_HAPPY_AH_1", K::EFFECT, Variant<GirlHappyAh, 0>},
        {"SFX_GIRL_HAPPY_AH_2", K::EFFECT, Variant<GirlHappyAh, 1>},
        {"SFX_GIRL_HAPPY_OOH_1", K::EFFECT, Variant<GirlHappyOoh, 0>},
        {"SFX_GIRL_HAPPY_OOH_2", K::EFFECT, Variant<GirlHappyOoh, 1>},
        {"SFX_GIRL_HAPPY_OOH_3", K::EFFECT, Variant<GirlHappyOoh, 2>},
        {"SFX_GIRL_HAPPY_OOH_4", K::EFFECT, Variant<GirlHappyOoh, 3>},
        {"SFX_GIRL_MAD_1", K::EFFECT, Variant<GirlMad, 0>},
        {"SFX_GIRL_MAD_2", K::EFFECT, Variant<GirlMad, 1>},
        {"SFX_GIRL_NO_1", K::EFFECT, Variant<GirlNo, 0>},
        {"SFX_GIRL_NO_2", K::EFFECT, Variant<GirlNo, 1>},
        {"SFX_MAN_AH_1", K::EFFECT, ManAh},
        {"SFX_MAN_HAPPY_1", K::EFFECT, ManHappy},
        {"SFX_MAN_SAD_1", K::EFFECT, Variant<ManSad, 0>},
        {"SFX_MAN_SAD_2", K::EFFECT, Variant<ManSad, 1>},
        {"SFX_MAN_WOO", K::EFFECT, ManWoo},
        {"SFX_MAN_WOOHOO", K::EFFECT, ManWoohoo},
        {"SFX_THIEF_HURT_1", K::EFFECT, Variant<ThiefHurt, 0>},
        {"SFX_THIEF_HURT_2", K::EFFECT, Variant<ThiefHurt, 1>},
        {"SFX_THIEF_LAUGH_1", K::EFFECT, Variant<ThiefLaugh, 0>},
        {"SFX_THIEF_LAUGH_2", K::EFFECT, Variant<ThiefLaugh, 1>},
        {"SFX_THIEF_THROW", K::EFFECT, ThiefThrow},
        {"SFX_ELECTRIC_EXPLOSION", K::EFFECT, ElectricExplosion},
        {"AMB_FIRE_LOOP", K::LOOP, FireLoop},
        {"AMB_ICE_WIND_LOOP", K::LOOP, IceWindLoop},
        {"AMB_WATER_LOOP", K::LOOP, WaterLoop},
        {"SFX_TURN_TO_ICE", K::EFFECT, TurnToIce},
        {"SFX_WATERPIPE_END", K::EFFECT, WaterPipeEnd},
        {"AMB_LASER", K::LOOP, LaserLoop},
        {"SFX_SPRING_BOUNCE", K::EFFECT, SpringBounce},
        {"SFX_FLAME_THROWER", K::EFFECT, FlameThrower},
        {"SFX_ICE_BLOW", K::EFFECT, IceBlow},
    };
    return recipes;
}

int FindClipRecipe(std::string_view name) {
    const auto& all = ClipRecipes();
    for (size_t i = 0; i < all.size(); ++i) {
        if (name == all[i].name) return static_cast<int>(i);
    }
    return -1;
}
