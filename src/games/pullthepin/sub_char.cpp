/*
 * Shows a figure for a while, fades it out and reports it through subCharDisableEvent. UpdateGame
 * moves the state from DISPLAY through DISSOLVE to DISABLE, with one ticker shared by the two
 * timed states.
 */
#include "games/pullthepin/sub_char.h"

#include "games/cast/emoji_handler.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(SubChar, "PullThePinGame.SubChar", GameItem);

void SubChar::Serialize(Engine::Fields& f) {
    f("display", display);
    f("meshRenderer", meshRenderer);
    f("emoji", emoji);
}

void SubChar::BeginGame() {
    GameItem::BeginGame();
    Initialize();
}

void SubChar::Initialize() {
    if (!initialized) {
        initialized = true;
        // The alphas are read once, before the first dissolve, as a later reading could take a
        // faded value for the part's own. A missing renderer still gets an entry, so the indices
        // match meshRenderer.
        for (auto& r : meshRenderer) materials.push_back(r ? r->color.a : 1.0f);
    }
    SetDissolveAmount(0);
}

void SubChar::SetDissolveAmount(float amount) {
    dissolveAmount = amount;
    for (size_t i = 0; i < meshRenderer.size() && i < materials.size(); ++i)
        if (auto* r = meshRenderer[i].get()) r->color.a = materials[i] * (1.0f - amount);
}

void SubChar::UpdateGame(float dt) {
    switch (state) {
        case STATE::DISPLAY:
            if (ticker < DISPLAY_TIMER) {
                ticker += dt;
                if (ticker >= DISPLAY_TIMER) {
                    state = STATE::DISSOLVE;
                    ticker = 0;
                }
            }
            break;
        case STATE::DISSOLVE:
            if (ticker < DISSOLVE_TIMER) {
                ticker += dt;
                bool done = ticker >= DISSOLVE_TIMER;
                if (done) ticker = DISSOLVE_TIMER;
                // Half a second maps to 0..1: at 0.25 the amount is 0.5, so a part with its own
                // alpha of 0.8 is drawn at 0.4.
                SetDissolveAmount(ticker * 2.0f);
                if (done) SetState(STATE::DISABLE);
            }
            break;
        case STATE::DISABLE:
            break;
    }
}

void SubChar::SetState(STATE s) {
    if (s == state) return;
    state = s;
    if (s == STATE::DISPLAY || s == STATE::DISSOLVE) ticker = 0;
    if (s == STATE::DISPLAY) SetDissolveAmount(0);
    // Raised last, when the state is already DISABLE; a repeated call returns above and does not
    // raise it again.
    if (s == STATE::DISABLE && subCharDisableEvent) subCharDisableEvent(&gameObject());
}

}  // namespace PullThePinGame
