#pragma once
// An opening of a pipe: a fixed inlet or outlet (GENERAL), or the free end of a hose (STRETCHY, see Loxo).
// An opening that is not joined sprays water whenever water is behind it; the goal outlet's spray wins the
// level and a forbidden outlet's spray loses it.
#include "games/waterpipe/game_item.h"

namespace Engine {
class ParticleSystem;
}

namespace WaterPipeGame {

class Pipe;

class Connector : public GameItem {
public:
    enum class TYPE : int { GENERAL = 0, STRETCHY = 1 };

    void Serialize(Engine::Fields& f) override;

    virtual TYPE GetConnectorType() const { return TYPE::GENERAL; }

    Pipe* BelongPipe() const;
    void SetBelonePipe(Pipe* pipe);
    Pipe* ConnectedPipe() const;
    // Joins `pipe` to this opening (nothing when it is joined already) and lets the water find its way.
    void SetConnectedPipe(Pipe* pipe);
    void DisconnectPipe();
    bool IsConnectedWith(const Pipe* pipe) const;
    // A pipe is joined here and that pipe has water.
    bool HasConnectedToWaterSource() const;
    void UpdateConnectedWaterSources();
    // Shows or stops this opening's spray and reports a goal or forbidden outlet that water reached.
    void CheckStatus();
    void TriggerWaterFX();
    void StopWaterFX();
    // Whether the spray is on (its last drops may still be falling after it stopped).
    bool IsSpraying() const;

    Engine::Ref<Engine::ParticleSystem> waterFX;
    bool IsLocked = false;
    bool IsEndConnector = false;
    bool IsFailedConnector = false;

protected:
    Engine::Ref<Pipe> belongPipe;
    Engine::Ref<Pipe> connectedPipe;
};

}  // namespace WaterPipeGame
