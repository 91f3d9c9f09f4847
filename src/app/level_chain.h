#pragma once
// Normal play until the screens exist: takes the level list from the configuration chain, then plays the
// levels in order as the game view will — a loss replays the level, a win records it and moves on.
#include <string>

#include "platform/engine/component.h"

namespace Quartet {

class LevelChain : public Engine::Component {
public:
    void Start() override;
    // Seconds the ended level stays on screen before the next one loads.
    float endPause = 2.0f;
    // The name of the level being played (empty before the first).
    const std::string& currentLevel() const { return current_; }
    int levelsWon() const { return won_; }

private:
    Engine::Co Run();
    std::string current_;
    int won_ = 0;
};

}  // namespace Quartet
