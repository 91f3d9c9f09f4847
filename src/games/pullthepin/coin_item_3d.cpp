/*
 * Turns the first touch by a Zombie into one payout: the coin value is raised on the event
 * channel, the effect is moved off the coin, and the coin object is destroyed shortly afterwards.
 */
#include "games/pullthepin/coin_item_3d.h"

#include "base/event_channels.h"
#include "games/pullthepin/zombie.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/collider2d.h"

QUARTET_COMPONENT(CoinItem3D, "CoinItem3D", Engine::Component);

void CoinItem3D::Serialize(Engine::Fields& f) {
    f("objEffect", objEffect);
    f("objDisplay", objDisplay);
    f("InGameCoinEvent", InGameCoinEvent);
}

void CoinItem3D::Awake() {
    // Levels name no channel: the coins go to the shared one the game view listens to.
    if (!InGameCoinEvent) InGameCoinEvent = Engine::Assets::Load<IntEvent>(SHARED_CHANNEL);
}

void CoinItem3D::OnTriggerEnter2D(Engine::Collider2D& other) {
    // The object lives on for 0.1 s after the pickup, so further contacts must not pay again.
    if (isCollect) return;
    if (!other.gameObject().GetComponentInParent<PullThePinGame::Zombie>()) return;
    isCollect = true;
    if (InGameCoinEvent) InGameCoinEvent->Raise(COIN_VALUE);
    if (objEffect) {
        objEffect->SetActive(true);
        // Moved to the coin's parent, or the effect would be destroyed together with the coin.
        objEffect->transform().SetParent(transform().parent(), true);
    }
    if (objDisplay) objDisplay->SetActive(false);
    Engine::Destroy(&gameObject(), 0.1f);
}
