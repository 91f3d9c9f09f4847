#pragma once
// A pipe of a water-pipe level: a run of tube with its openings (inlets, outlets and hoses). Water is in a
// pipe when it is the source or when a chain of joined pipes leads to the source.
#include <vector>

#include "games/waterpipe/game_item.h"

namespace Engine {
class GameObject;
}

namespace WaterPipeGame {

class Connector;

class Pipe : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;

    bool HasWaterSource() const { return hasWaterSource || IsStartPipe; }
    void SetWaterSource(bool has);
    // Recomputes the water of every pipe joined to this one, directly or through others: a pipe has water
    // exactly when its joined network holds a source pipe. Run whenever one of its openings is joined or
    // released.
    void UpdateWaterSources();
    // Each opening's CheckStatus, in order.
    void CheckConnectors();
    void StopAllWaterEffect();

    std::vector<Engine::Ref<Connector>> connectors;
    bool IsStartPipe = false;
    // What shows the water inside the tube; shown while the pipe has water.
    std::vector<Engine::Ref<Engine::GameObject>> waterFill;

private:
    bool hasWaterSource = false;
};

}  // namespace WaterPipeGame
