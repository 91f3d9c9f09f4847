#include "games/waterpipe/pipe.h"

#include <algorithm>

#include "games/waterpipe/connector.h"
#include "platform/engine/engine.h"

namespace WaterPipeGame {

QUARTET_COMPONENT(GameItem, "WaterPipeGame.GameItem", Engine::Component);
QUARTET_COMPONENT(Pipe, "WaterPipeGame.Pipe", GameItem);

void Pipe::Serialize(Engine::Fields& f) {
    f("connectors", connectors);
    f("IsStartPipe", IsStartPipe);
    f("waterFill", waterFill);
}

void Pipe::BeginGame() {
    GameItem::BeginGame();
    for (auto& c : connectors)
        if (c) c->SetBelonePipe(this);
    SetWaterSource(hasWaterSource);
}

void Pipe::SetWaterSource(bool has) {
    hasWaterSource = has;
    bool wet = HasWaterSource();
    for (auto& go : waterFill)
        if (go) go->SetActive(wet);
}

void Pipe::UpdateWaterSources() {
    // The joined network, found from this pipe along every opening's join. Joins are made on both ends, so
    // following them outward reaches every pipe of the network once both ends are set. Deriving the water
    // from the network (instead of passing flags from neighbour to neighbour) keeps a ring of pipes that
    // lost its source from holding on to water it no longer has.
    std::vector<Pipe*> network{this};
    bool source = false;
    for (size_t i = 0; i < network.size(); ++i) {
        Pipe* p = network[i];
        source = source || p->IsStartPipe;
        for (auto& c : p->connectors) {
            Pipe* next = c ? c->ConnectedPipe() : nullptr;
            if (next && std::find(network.begin(), network.end(), next) == network.end())
                network.push_back(next);
        }
    }
    for (Pipe* p : network) p->SetWaterSource(source);
}

void Pipe::CheckConnectors() {
    for (size_t i = 0; i < connectors.size(); ++i)
        if (Connector* c = connectors[i].get()) c->CheckStatus();
}

void Pipe::StopAllWaterEffect() {
    for (auto& c : connectors)
        if (c) c->StopWaterFX();
}

}  // namespace WaterPipeGame
