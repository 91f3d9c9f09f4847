#pragma once
// A coin lying in a pin-pulling level. The hero picks it up by touching it: the pickup effect plays, the
// coin disappears and 5 coins are announced on InGameCoinEvent (the game view adds them to the balance).
#include "platform/engine/component.h"

class IntEvent;
namespace Engine {
class Collider2D;
}

class CoinItem3D : public Engine::Component {
public:
    static constexpr int COIN_VALUE = 5;
    static constexpr const char* SHARED_CHANNEL = "InGameCoinEvent";

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

    bool IsCollected() const { return isCollect; }

    Engine::Ref<Engine::GameObject> objEffect;
    Engine::Ref<Engine::GameObject> objDisplay;
    // The channel told of the coins won (the shared asset InGameCoinEvent when the level names none).
    IntEvent* InGameCoinEvent = nullptr;

private:
    bool isCollect = false;
};
