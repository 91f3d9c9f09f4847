/*
 * Ties each clip name to the function that synthesizes it, its kind and its length in samples, and
 * looks names up in that table. ClipRecipes builds the table once and hands out a reference;
 * FindClipRecipe turns a name into a position, which is also the clip's identifier value. Reading
 * the table renders no sound: that happens when a caller runs a row's build pointer, so a clip's
 * length can be had without making the clip.
 */
#include "audio/clip_recipes.h"

#include "audio/recipes_internal.h"

namespace {
using Engine::Synth::Buffer;
using K = ClipKind;

// The table stores plain functions that take no arguments, so the variant number is fixed as a
// template argument instead. Each pair of function and number becomes a function of its own. Names
// count from 1 and variants from 0: SFX_IMPACT_HARD_3 runs ImpactHard(2).
template <Buffer (*F)(int), int V>
Buffer Variant() {
    return F(V);
}
}  // namespace

const std::vector<ClipRecipe>& ClipRecipes() {
    using namespace Recipes;
    // Row order is identifier order, so inserting or moving a row renumbers clips, and the row
    // count has to agree with CLIP_COUNT. Lengths are seconds times 44100 with the fraction cut
    // off: 0.45 s gives 19845, but 1.3 s gives 57329 rather than 57330, because 1.3f lies just
    // below 1.3. Loops list their length without the cross-fade tail, so a 4 s loop has 176400.
    static const std::vector<ClipRecipe> recipes = {
        {"SFX_SONIC_BRAND", K::PHRASE, SonicBrand, 74970},
        {"BGM", K::MUSIC, BackgroundTune, 1411200},
        {"SFX_IMPACT_HARD_1", K::EFFECT, Variant<ImpactHard, 0>, 19845},
        {"SFX_IMPACT_HARD_2", K::EFFECT, Variant<ImpactHard, 1>, 19845},
        {"SFX_IMPACT_HARD_3", K::EFFECT, Variant<ImpactHard, 2>, 19845},
        {"SFX_COLLECT_ITEM_1", K::EFFECT, Variant<CollectItem, 0>, 22050},
        {"SFX_COLLECT_ITEM_2", K::EFFECT, Variant<CollectItem, 1>, 22050},
        {"SFX_COLLECT_ITEM_3", K::EFFECT, Variant<CollectItem, 2>, 22050},
        {"SFX_COLLECT_ITEM_4", K::EFFECT, Variant<CollectItem, 3>, 22050},
        {"SFX_LEVEL_COMPLETED", K::PHRASE, LevelCompleted, 101430},
        {"SFX_CHEER", K::PHRASE, Cheer, 114659},
        {"SFX_THUMPS", K::EFFECT, Thumps, 44100},
        {"SFX_LEVEL_FAILED", K::PHRASE, LevelFailed, 141120},
        {"UI_ACCEPT", K::EFFECT, UiAccept, 9702},
        {"UI_BACK", K::EFFECT, UiBack, 9702},
        {"UI_RESET", K::EFFECT, UiReset, 17640},
        {"SFX_IMPACT_SOFT", K::EFFECT, ImpactSoft, 13230},
        {"SFX_POP_BUBBLE", K::EFFECT, PopBubble, 6174},
        {"SFX_ANVIL", K::EFFECT, Anvil, 57329},
        {"SFX_CLANK", K::EFFECT, Clank, 17640},
        {"SFX_GAS_1", K::LOOP, GasLoop, 176400},
        {"AMB_LAVA_LOOP", K::LOOP, LavaLoop, 176400},
        {"AMB_ROLLING_ROCK", K::LOOP, RollingRockLoop, 132300},
        {"SFX_OUH", K::EFFECT, Ouh, 22050},
        {"SFX_TOILET_FLUSH", K::PHRASE, ToiletFlush, 105840},
        {"SFX_WATER", K::PHRASE, WaterSplash, 88200},
        {"SFX_GIRL_HAPPY_AH_1", K::EFFECT, Variant<GirlHappyAh, 0>, 30870},
        {"SFX_GIRL_HAPPY_AH_2", K::EFFECT, Variant<GirlHappyAh, 1>, 30870},
        {"SFX_GIRL_HAPPY_OOH_1", K::EFFECT, Variant<GirlHappyOoh, 0>, 33075},
        {"SFX_GIRL_HAPPY_OOH_2", K::EFFECT, Variant<GirlHappyOoh, 1>, 41895},
        {"SFX_GIRL_HAPPY_OOH_3", K::EFFECT, Variant<GirlHappyOoh, 2>, 33075},
        {"SFX_GIRL_HAPPY_OOH_4", K::EFFECT, Variant<GirlHappyOoh, 3>, 41895},
        {"SFX_GIRL_MAD_1", K::EFFECT, Variant<GirlMad, 0>, 19845},
        {"SFX_GIRL_MAD_2", K::EFFECT, Variant<GirlMad, 1>, 19845},
        {"SFX_GIRL_NO_1", K::EFFECT, Variant<GirlNo, 0>, 22050},
        {"SFX_GIRL_NO_2", K::EFFECT, Variant<GirlNo, 1>, 44100},
        {"SFX_MAN_AH_1", K::EFFECT, ManAh, 22050},
        {"SFX_MAN_HAPPY_1", K::EFFECT, ManHappy, 26460},
        {"SFX_MAN_SAD_1", K::EFFECT, Variant<ManSad, 0>, 39690},
        {"SFX_MAN_SAD_2", K::EFFECT, Variant<ManSad, 1>, 39690},
        {"SFX_MAN_WOO", K::EFFECT, ManWoo, 30870},
        {"SFX_MAN_WOOHOO", K::EFFECT, ManWoohoo, 44100},
        {"SFX_THIEF_HURT_1", K::EFFECT, Variant<ThiefHurt, 0>, 22050},
        {"SFX_THIEF_HURT_2", K::EFFECT, Variant<ThiefHurt, 1>, 22050},
        {"SFX_THIEF_LAUGH_1", K::EFFECT, Variant<ThiefLaugh, 0>, 35280},
        {"SFX_THIEF_LAUGH_2", K::EFFECT, Variant<ThiefLaugh, 1>, 44100},
        {"SFX_THIEF_THROW", K::EFFECT, ThiefThrow, 26460},
        {"SFX_ELECTRIC_EXPLOSION", K::EFFECT, ElectricExplosion, 61740},
        {"AMB_FIRE_LOOP", K::LOOP, FireLoop, 176400},
        {"AMB_ICE_WIND_LOOP", K::LOOP, IceWindLoop, 176400},
        {"AMB_WATER_LOOP", K::LOOP, WaterLoop, 176400},
        {"SFX_TURN_TO_ICE", K::EFFECT, TurnToIce, 57329},
        {"SFX_WATERPIPE_END", K::EFFECT, WaterPipeEnd, 52920},
        {"AMB_LASER", K::LOOP, LaserLoop, 88200},
        {"SFX_SPRING_BOUNCE", K::EFFECT, SpringBounce, 30870},
        {"SFX_FLAME_THROWER", K::EFFECT, FlameThrower, 57329},
        {"SFX_ICE_BLOW", K::EFFECT, IceBlow, 48510},
    };
    return recipes;
}

// Scans from the top and compares whole names, case included: SFX_IMPACT_HARD_2 gives 3, while
// SFX_IMPACT_HARD matches no row and gives -1.
int FindClipRecipe(std::string_view name) {
    const auto& all = ClipRecipes();
    for (size_t i = 0; i < all.size(); ++i) {
        if (name == all[i].name) return static_cast<int>(i);
    }
    return -1;
}
