/*
 * Runs one level: BeginGame gathers the enabled characters and pins, counts the humans as targets
 * and frames the camera. Pin moves are passed on to the gathered lists, and CheckTarget turns
 * reached targets into a win. Effects, projectiles and sub-characters come from object pools;
 * apart from the hit and smoke pools, a pool exists only after its Initialize method has run, and
 * requests before that do nothing. Pooled objects find their way back through callbacks set at
 * each use. Pointer events move the cutter and test each dragged segment against the registered
 * ropes.
 */
#include "games/pullthepin/game.h"

#include "game/hand_tutorial_path.h"
#include "game/object_pool.h"
#include "game/particle_life_check.h"
#include "games/cast/emoji_handler.h"
#include "games/pullthepin/bullet.h"
#include "games/pullthepin/character.h"
#include "games/pullthepin/mirror_pin.h"
#include "games/pullthepin/pin.h"
#include "games/pullthepin/rope_item.h"
#include "games/pullthepin/sub_char.h"
#include "platform/engine/engine.h"
#include "platform/input/event_trigger.h"
#include "platform/render/camera.h"
#include "platform/render/trail_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Game, "PullThePinGame.Game", Engine::Component);
QUARTET_METHOD(Game, "TriggerPinAction", &Game::TriggerPinAction);
QUARTET_METHOD(Game, "DismissTutorial", &Game::DismissTutorial);
// Level data binds the pointer events by these names, so changing a string breaks the binding in
// existing levels.
QUARTET_EVENT_METHOD(Game, "OnPointerDown", &Game::OnPointerDown);
QUARTET_EVENT_METHOD(Game, "OnDrag", &Game::OnDrag);
QUARTET_EVENT_METHOD(Game, "OnPointerUp", &Game::OnPointerUp);

// Defined here, where Game is a complete type; game_item.h only declares it.
Game* GameItem::GetGame() const {
    return game.get();
}
Engine::TrailRenderer* Game::Cutter() const {
    return cutter.get();
}
HandTutorialPath* Game::Tutorial() const {
    return tutorial.get();
}

// Constructor and destructor are defined here because the header only declares ObjectPool, and
// unique_ptr needs the complete type to delete one.
Game::Game() = default;
Game::~Game() = default;

void Game::Serialize(Engine::Fields& f) {
    ::BaseGame::Game<Game, GameItem>::Serialize(f);
    f("charactersParent", charactersParent);
    f("pinsParent", pinsParent);
    f("hitFXTemplate", hitFXTemplate);
    f("smokeFXTemplate", smokeFXTemplate);
    f("explosionFXTemplate", explosionFXTemplate);
    f("duckPref", duckPref);
    f("fatGuyPref", fatGuyPref);
    f("cutterObj", cutterObj);
    f("poisonTemplate", poisonTemplate);
    f("sandwichTemplate", sandwichTemplate);
    f("footballTemplate", footballTemplate);
    f("boogerTemplate", boogerTemplate);
    f("tutorial", tutorial);
    f("frameCenter", frameCenter);
    f("frameSize", frameSize);
}

void Game::FrameCamera() const {
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam || frameSize.x <= 0 || frameSize.y <= 0) return;
    // The level's frame, grown to take in every handle with room for a finger around it.
    Engine::Vec2 lo = frameCenter - frameSize * 0.5f, hi = frameCenter + frameSize * 0.5f;
    const float reach = REACH_RADIUS + 0.1f;
    for (const Engine::Vec3& p : ReachPoints()) {
        lo = {std::min(lo.x, p.x - reach), std::min(lo.y, p.y - reach)};
        hi = {std::max(hi.x, p.x + reach), std::max(hi.y, p.y + reach)};
    }
    const Engine::Vec2 center = (lo + hi) * 0.5f, size = hi - lo;
    // Share of the screen height left for play: 1 - 0.10 - 0.14 = 0.76.
    float band = 1.0f - HUD_TOP - HUD_BOTTOM;
    float aspect = cam->aspect() > 0 ? cam->aspect() : 9.0f / 16.0f;
    // The tighter of the two directions decides. A 4 by 7.6 area at aspect 0.5 needs max(7.6 /
    // 0.76, 4 / 0.5) = max(10, 8) = 10 units of height, so the orthographic size becomes 5.
    float height = std::max(size.y / band, size.x / aspect);
    cam->orthographicSize = height * 0.5f;
    // The band's middle lies (HUD_BOTTOM - HUD_TOP) / 2 of the height above the screen's middle.
    float y = center.y - height * (HUD_BOTTOM - HUD_TOP) * 0.5f;
    // With a height of 10 the camera sits 0.2 below the area's centre, which shifts the area up,
    // away from the taller bottom band. The camera keeps its own z.
    Engine::Vec3 p = cam->transform().position();
    cam->transform().SetPosition({center.x, y, p.z});
}

// Collects world positions the player has to reach with a finger. It reads the pins list, so a
// caller such as FrameCamera must run after BeginGame has filled that list.
std::vector<Engine::Vec3> Game::ReachPoints() const {
    std::vector<Engine::Vec3> out;
    for (const auto& p : pins)
        if (p && p->gameObject().activeInHierarchy())
            out.push_back((p->knot ? *p->knot : p->transform()).position());
    // The midpoint between holder and item stands for the whole rope as the place to swipe across.
    for (const auto& r : ropesItem)
        if (r && r->holder && r->item) out.push_back((r->holder->position() + r->item->position()) * 0.5f);
    Engine::Scene* scene = gameObject().scene();
    for (MirrorPin* m : Engine::FindObjectsOfType<MirrorPin>()) {
        // Sliders that belong to another scene must not widen this level's frame.
        if (m->gameObject().scene() != scene || !m->display) continue;
        const Engine::Transform* knob = m->display->Find("Knob");
        const Engine::Vec3 off = knob ? knob->localPosition() : Engine::Vec3{};
        const Engine::Vec3 at = m->display->localPosition();
        // The display's current local y is replaced by -length and +length, so the framing covers
        // the full track and does not depend on where the slider stands now.
        for (float y : {-m->length, m->length})
            out.push_back(m->transform().TransformPoint({at.x + off.x, y + off.y, 0}));
    }
    return out;
}

void Game::OnDestroy() {
    ::BaseGame::Game<Game, GameItem>::OnDestroy();
    characters.clear();
    pins.clear();
}

// Returns null for an unset template. PlayFX, Throw and SpawnSubChar accept a null pool and do
// nothing, so a level may leave out templates it does not use.
std::unique_ptr<ObjectPool> Game::MakePool(const Engine::TemplateRef& t) {
    if (!t) return nullptr;
    return std::make_unique<ObjectPool>(t, 1, &transform());
}

void Game::BeginGame(bool isRefresh) {
    ::BaseGame::Game<Game, GameItem>::BeginGame(isRefresh);
    // Existing pools are kept when the level begins again, while the lists below are rebuilt.
    if (!smokeFXPool) smokeFXPool = MakePool(smokeFXTemplate);
    if (!hitFXPool) hitFXPool = MakePool(hitFXTemplate);
    characters.clear();
    pins.clear();
    if (charactersParent)
        for (Character* c : charactersParent->gameObject().GetComponentsInChildren<Character>())
            if (c->enabled()) characters.push_back(c);
    if (pinsParent)
        for (Pin* p : pinsParent->gameObject().GetComponentsInChildren<Pin>())
            if (p->enabled()) pins.push_back(p);
    // Order matters: the count reads the characters list and the framing reads the pins list, both
    // filled just above.
    CountTarget();
    FrameCamera();
    if (tutorial) tutorial->TriggerTutorial();
}

void Game::EndGame(bool isRefresh) {
    ::BaseGame::Game<Game, GameItem>::EndGame(isRefresh);
}

void Game::CountTarget() {
    for (auto& c : characters)
        if (c && c->GetRole() == ROLE::HUMAN) ++maxTarget;
}

// Each call counts as one more target, so a caller must report a target only once; Human guards
// this with targetCounted. With maxTarget 2, the second call declares the win.
void Game::CheckTarget() {
    ++target;
    if (target >= maxTarget) SetWin();
}

void Game::TriggerPinRunning() {
    for (auto& c : characters)
        if (c) c->TriggerPinRunning();
}

// The look to both sides comes last, so that it happens after every character and pin has been
// told of the finished move.
void Game::TriggerPinAction() {
    TriggerUnlockedPins();
    // A character's look may change the list's members' states but never the list itself.
    for (size_t i = 0; i < characters.size(); ++i)
        if (Character* c = characters[i].get()) c->ForceRayCastBothSide();
}

void Game::TriggerUnlockedPins() {
    for (size_t i = 0; i < characters.size(); ++i)
        if (Character* c = characters[i].get()) c->TriggerPinFinish();
    for (size_t i = 0; i < pins.size(); ++i)
        if (Pin* p = pins[i].get()) p->TriggerUnlocked();
}

void Game::DismissTutorial() {
    if (tutorial) tutorial->Dismiss();
}

void Game::TriggerLockedPins() {
    DismissTutorial();
}

// Puts a character back under the node that BeginGame searches. Nothing happens when it is already
// there or when the level names no such node.
void Game::SetCharacterParent(Engine::Transform* character) {
    if (!character || !charactersParent) return;
    if (character->parent() != charactersParent.get()) character->SetParent(charactersParent.get(), true);
}

// ---- effects --------------------------------------------------------------------------------------------

void Game::PlayFX(ObjectPool* pool, Engine::Vec3 position) {
    if (!pool) return;
    Engine::GameObject* go = pool->Get();
    if (!go) return;
    go->transform().SetPosition(position);
    go->SetActive(true);
    auto* life = go->GetComponent<ParticleLifeCheck>();
    if (!life) return;
    // Set before Play, so that the effect can already return to its pool when it stops. The
    // callback keeps a plain pointer to a pool owned by this Game, so it is valid only as long as
    // the Game lives.
    life->ItemStoppedCallback = [pool](Engine::GameObject& g) { pool->Deactive(&g); };
    life->Play();
}

void Game::GenerateHitFXAt(Engine::Vec3 position) {
    PlayFX(hitFXPool.get(), position);
}
void Game::GenerateSmokeFXAt(Engine::Vec3 position) {
    PlayFX(smokeFXPool.get(), position);
}
void Game::GenerateExplosionFXAt(Engine::Vec3 position) {
    PlayFX(explosionPool.get(), position);
}

// The Initialize methods are called by items that will need the pool, as Gun::BeginGame does here.
// Repeated calls keep the first pool, so several items can ask for the same one.
void Game::InitializeExplosionPool() {
    if (!explosionPool) explosionPool = MakePool(explosionFXTemplate);
}
void Game::InitializeDuckPool() {
    if (!duckPool) duckPool = MakePool(duckPref);
}
void Game::InitializeFatGuyPool() {
    if (!fatGuyPool) fatGuyPool = MakePool(fatGuyPref);
}
void Game::InitializePoisonPool() {
    if (!poisonPool) poisonPool = MakePool(poisonTemplate);
}
void Game::InitializeSandwichPool() {
    if (!sandwichPool) sandwichPool = MakePool(sandwichTemplate);
}
void Game::InitializeFootballPool() {
    if (!footballPool) footballPool = MakePool(footballTemplate);
}
void Game::InitializeBoogerPool() {
    if (!boogerPool) boogerPool = MakePool(boogerTemplate);
}

// ---- projectiles ----------------------------------------------------------------------------------------

void Game::Throw(ObjectPool* pool, Engine::Vec3 position, Engine::Vec3 direction,
                 Engine::GameObject* thrower) {
    if (!pool) return;
    Bullet* bullet = pool->Get<Bullet>();
    if (!bullet) return;
    // Position, direction, owner and return path are all written before the bullet is activated,
    // because a copy from the pool may still hold the values of its last flight.
    bullet->transform().SetPosition(position);
    bullet->SetDirection(direction);
    bullet->SetOwner(thrower);
    bullet->StartFlying();
    bullet->deactiveObj = [pool](Engine::GameObject* g) { pool->Deactive(g); };
    // Registered with the controller on each throw, so that a reused bullet is driven like a new
    // one.
    AddObject(bullet);
    bullet->gameObject().SetActive(true);
}

void Game::ThrowBooger(Engine::Vec3 p, Engine::Vec3 d, Engine::GameObject* t) {
    Throw(boogerPool.get(), p, d, t);
}
void Game::ThrowPoison(Engine::Vec3 p, Engine::Vec3 d, Engine::GameObject* t) {
    Throw(poisonPool.get(), p, d, t);
}
void Game::ThrowSandwich(Engine::Vec3 p, Engine::Vec3 d, Engine::GameObject* t) {
    Throw(sandwichPool.get(), p, d, t);
}
void Game::ThrowFootball(Engine::Vec3 p, Engine::Vec3 d, Engine::GameObject* t) {
    Throw(footballPool.get(), p, d, t);
}

// ---- transformations ------------------------------------------------------------------------------------

void Game::SpawnSubChar(ObjectPool* pool, Engine::Vec3 position, Engine::Quat rotation, bool lose) {
    if (!pool) return;
    SubChar* sub = pool->Get<SubChar>();
    if (!sub) return;
    sub->transform().SetPosition(position);
    if (sub->display) sub->display->SetRotation(rotation);
    // The flag belongs to the level, not to this copy. The loss itself is declared in
    // OnSubCharEnd, so the sub-character plays to its end first.
    if (lose) shouldLose = true;
    // The pool is captured along with the Game, so that a duck and a fat guy each go back to the
    // pool they came from.
    sub->subCharDisableEvent = [this, pool](Engine::GameObject* go) { OnSubCharEnd(pool, go); };
    // A copy taken back from the pool starts its display afresh.
    sub->SetState(SubChar::STATE::DISPLAY);
    AddObject(sub);
    sub->gameObject().SetActive(true);
    if (sub->emoji) sub->emoji->TriggerEmoji(EmojiHandler::EMOJI::SAD);
}

void Game::OnSubCharEnd(ObjectPool* pool, Engine::GameObject* go) {
    pool->Deactive(go);
    if (shouldLose) SetLose();
}

void Game::SpawnDuckAt(Engine::Vec3 p, Engine::Quat r, bool lose) {
    SpawnSubChar(duckPool.get(), p, r, lose);
}
void Game::SpawnFatGuyAt(Engine::Vec3 p, Engine::Quat r, bool lose) {
    SpawnSubChar(fatGuyPool.get(), p, r, lose);
}

// ---- rope cutting ---------------------------------------------------------------------------------------

void Game::AddRopeItem(RopeItem* item) {
    if (!item) return;
    // A rope is listed once even when it registers again; otherwise one swipe would test it twice.
    for (auto& r : ropesItem)
        if (r.get() == item) return;
    ropesItem.push_back(item);
    // The cutter is made on demand with the first rope. Until one exists the pointer handlers
    // return early, so levels without ropes ignore swipes.
    GenerateCutter();
}

void Game::GenerateCutter() {
    if (cutter || !cutterObj) return;
    Engine::GameObject* go = Engine::Instantiate(cutterObj, &transform());
    if (!go) return;
    // The search includes inactive children, since the trail may be switched off in the template.
    // The object then stays hidden until the first press.
    cutter = go->GetComponentInChildren<Engine::TrailRenderer>(true);
    go->SetActive(false);
}

void Game::CheckRopeItemCut(Engine::Vec3 from, Engine::Vec3 to) {
    for (size_t i = 0; i < ropesItem.size(); ++i)
        if (RopeItem* r = ropesItem[i].get()) r->CheckCut(from, to);
}

// Also returns null for event data that is not pointer data. A second finger with id 1 is refused,
// so it cannot pull the cutter across the screen between two touches.
Engine::PointerEventData* Game::Primary(Engine::BaseEventData* data) {
    auto* p = dynamic_cast<Engine::PointerEventData*>(data);
    return p && p->pointerId <= 0 ? p : nullptr;
}

void Game::OnPointerDown(Engine::BaseEventData* base) {
    auto* data = Primary(base);
    if (!cutter || !data) return;
    isTouchDown = true;
    Engine::Vec3 p = data->pressWorldPosition();
    p.z = 0;
    Engine::GameObject& go = cutter->gameObject();
    go.transform().SetPosition(p);
    // Cleared after the jump to the press point, or the trail would draw a streak from the end of
    // the last swipe.
    cutter->Clear();
    if (!go.activeSelf()) go.SetActive(true);
}

void Game::OnDrag(Engine::BaseEventData* base) {
    auto* data = Primary(base);
    // A drag counts only after a press, which gives the first segment its starting point.
    if (!cutter || !data || !isTouchDown) return;
    Engine::Vec3 to = data->worldPosition();
    to.z = 0;
    Engine::Transform& t = cutter->gameObject().transform();
    // The cutter's position is the end of the previous segment, so the test must come before the
    // move. A press at (0, 0) dragged to (1, 0) and then (1, 2) tests (0, 0)-(1, 0) and (1, 0)-(1,
    // 2), leaving no gap however fast the swipe is.
    CheckRopeItemCut(t.position(), to);
    t.SetPosition(to);
}

// The trail object stays active after the release; the next press moves and clears it.
void Game::OnPointerUp(Engine::BaseEventData* base) {
    if (!cutter || !Primary(base)) return;
    isTouchDown = false;
}

}  // namespace PullThePinGame
