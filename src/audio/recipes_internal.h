#pragma once
// Build functions of the clip recipes, grouped by file; only the recipe table includes this.

#include "platform/audio/synth.h"

namespace Recipes {
using Engine::Synth::Buffer;

// Music and jingles.
Buffer SonicBrand();
Buffer BackgroundTune();
Buffer LevelCompleted();
Buffer LevelFailed();

// Effects.
Buffer ImpactHard(int variant);
Buffer CollectItem(int variant);
Buffer Thumps();
Buffer UiAccept();
Buffer UiBack();
Buffer UiReset();
Buffer ImpactSoft();
Buffer PopBubble();
Buffer Anvil();
Buffer Clank();
Buffer ToiletFlush();
Buffer WaterSplash();
Buffer ElectricExplosion();
Buffer TurnToIce();
Buffer WaterPipeEnd();
Buffer SpringBounce();
Buffer FlameThrower();
Buffer IceBlow();
Buffer ThiefThrow();

// Voices.
Buffer Cheer();
Buffer Ouh();
Buffer GirlHappyAh(int variant);
Buffer GirlHappyOoh(int variant);
Buffer GirlMad(int variant);
Buffer GirlNo(int variant);
Buffer ManAh();
Buffer ManHappy();
Buffer ManSad(int variant);
Buffer ManWoo();
Buffer ManWoohoo();
Buffer ThiefHurt(int variant);
Buffer ThiefLaugh(int variant);

// Ambience loops.
Buffer GasLoop();
Buffer LavaLoop();
Buffer RollingRockLoop();
Buffer FireLoop();
Buffer IceWindLoop();
Buffer WaterLoop();
Buffer LaserLoop();
}  // namespace Recipes
