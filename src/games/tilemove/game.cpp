/*
 * Runs a level from the first press to the win. Pointer events choose and move one tile, while
 * currentOrder records which tile id sits in which slot. Letting go sets ticker; once UpdateGame
 * has counted it down, CheckGameStatus rebuilds positions and isHitEndPoint by casting rays from
 * tile to tile. With the goal reached and the finger up, UpdateGame hands positions to the start
 * block and sets isFinished, which shuts out further pointer input. TriggerWin then reuses ticker
 * for the delay before SetWin.
 */
#include "games/tilemove/game.h"

#include <algorithm>

#include "base/logger.h"
#include "games/tilemove/block_item.h"
#include "games/tilemove/start_block.h"
#include "games/tilemove/tile_skin.h"
#include "platform/engine/engine.h"
#include "platform/input/event_trigger.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/physics.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/render/camera.h"

namespace TileMoveGame {

QUARTET_COMPONENT(Game, "TileMoveGame.Game", Engine::Component);
QUARTET_EVENT_METHOD(Game, "OnPointerDown", &Game::OnPointerDown);
QUARTET_EVENT_METHOD(Game, "OnDrag", &Game::OnDrag);
QUARTET_EVENT_METHOD(Game, "OnPointerUp", &Game::OnPointerUp);
QUARTET_METHOD(Game, "CheckGameStatus", &Game::CheckGameStatus);

void Game::Serialize(Engine::Fields& f) {
    ::BaseGame::Game<Game, GameItem>::Serialize(f);
    f("mainCamera", mainCamera);
    f("startBlock", startBlock);
    f("endBlock", endBlock);
    f("minRange", minRange);
    f("maxRange", maxRange);
    f("levelParent", levelParent);
}

void Game::Awake() {
    ::BaseGame::Game<Game, GameItem>::Awake();
    colliderLayer = Engine::Layers::NameToLayer("Collider");
    endPointLayer = Engine::Layers::NameToLayer("EndPoint");
    groundLayer = Engine::Layers::NameToLayer("Ground");
    items.clear();
    currentOrder.clear();
    if (levelParent)
        for (BlockItem* tile : levelParent->gameObject().GetComponentsInChildren<BlockItem>()) {
            // The ID is the tile's index in items, and IdleWaving relies on that to turn an entry
            // of currentOrder back into a tile. The order therefore starts as 0, 1, 2 and so on.
            tile->ID = static_cast<int>(items.size());
            currentOrder.push_back(tile->ID);
            items.emplace_back(tile);
        }
    // The tiles share their materials: the first tile's are every tile's.
    if (!items.empty()) WearBlockSkin(items.front()->activeMaterials, items.front()->deactiveMaterials);
}

// Reports the first fault found and stops there. The null checks come first because the later
// checks read through startBlock and endBlock.
std::string Game::Unplayable() const {
    const Engine::Scene* scene = gameObject().scene();
    const std::string file = "Scenes/" + (scene ? scene->name() : std::string("?")) + ".json: ";
    auto field = [&](const char* type, const std::string& name) { return file + type + "." + name + ": "; };
    const char* GAME = "TileMoveGame.Game";
    if (!startBlock) return field(GAME, "startBlock") + "no runner's tile";
    if (!endBlock) return field(GAME, "endBlock") + "no goal's tile";
    if (!IsSide(startBlock->raycastDir))
        return field("TileMoveGame.StartBlock", "raycastDir") + "the runner faces no side";
    if (!IsSide(endBlock->raycastDir))
        return field("TileMoveGame.EndBlock", "raycastDir") + "the goal faces no side";
    // Written as a negated <= so that a NaN bound is reported too; a plain > would let it through.
    if (!(minRange.x <= maxRange.x) || !(minRange.z <= maxRange.z))
        return field(GAME, "minRange") + "lies past maxRange: the drag range is inverted";
    if (items.empty()) return field(GAME, "levelParent") + "no tiles under it";
    for (size_t i = 0; i < items.size(); ++i) {
        const BlockItem* t = items[i].get();
        if (!t) continue;
        // The four side flags add up to 1 + 2 + 4 + 8 = 15, so 0 to 15 covers every set of sides,
        // the closed tile included.
        if (t->RaycastDir < 0 || t->RaycastDir > 15)
            return field("TileMoveGame.BlockItem", "RaycastDir") + t->gameObject().name() + " opens on " +
                   std::to_string(t->RaycastDir) + ", no set of sides";
        // Comparing only with earlier tiles tests each pair once. Homes are compared, not current
        // positions, and 0.05 units leaves room for rounding in the level data.
        for (size_t j = 0; j < i; ++j)
            if (const BlockItem* o = items[j].get();
                o && Engine::Vec3::Distance(o->DefaultPosition(), t->DefaultPosition()) < 0.05f)
                return field("TileMoveGame.BlockItem", "position") + t->gameObject().name() + " and " +
                       o->gameObject().name() + " share one home";
    }
    return {};
}

void Game::Start() {
    ::BaseGame::Game<Game, GameItem>::Start();
    // (The tiles know their homes once they are all awake.)
    if (std::string why = Unplayable(); !why.empty()) Quorbel::Logger::Error(why, "[TileMove]");
    // The board is traced even after a fault was logged, so the tiles already joined to the start
    // or the goal are lit from the outset.
    CheckGameStatus();
}

void Game::OnDestroy() {
    ::BaseGame::Game<Game, GameItem>::OnDestroy();
    // The wave walks items and currentOrder across frames, so it is stopped before the list is
    // emptied.
    if (idleWave) StopCoroutine(idleWave);
    items.clear();
}

void Game::BeginGame(bool isRefresh) {
    ::BaseGame::Game<Game, GameItem>::BeginGame(isRefresh);
    // The path traced after every move holds at most a point per tile and side (and the start's): room
    // for it now, not in the frames of play.
    positions.reserve(items.size() * 4 + 2);
    if (StartBlock* start = startBlock.get()) start->ReservePath(items.size() * 4 + 2);
    // A second BeginGame replaces the running wave; otherwise two would bob the tiles at once.
    if (idleWave) StopCoroutine(idleWave);
    idleWave = StartCoroutine(IdleWaving());
}

BlockItem* Game::Selected() const {
    return itemSelected.get();
}

// Ids above 0 are further fingers. Dropping them here keeps a second touch from moving or
// releasing the tile the first one holds.
Engine::PointerEventData* Game::Primary(Engine::BaseEventData* data) {
    auto* p = dynamic_cast<Engine::PointerEventData*>(data);
    return p && p->pointerId <= 0 ? p : nullptr;
}

float Game::BoardHeight() const {
    return levelParent ? levelParent->position().y : 0.0f;
}

namespace {
Engine::Camera* BoardCamera(const Engine::Ref<Engine::Transform>& mainCamera) {
    if (mainCamera)
        if (auto* c = mainCamera->GetComponent<Engine::Camera>()) return c;
    return Engine::Camera::main();
}
}  // namespace

// The finger's world point is where its ray meets the board's plane, so that a drag follows the finger the
// same way wherever the ray happens to meet a collider first.
bool Game::FingerOnBoard(const Engine::PointerEventData& data, bool atPress, Engine::Vec3* point) const {
    Engine::Camera* cam = BoardCamera(mainCamera);
    if (!cam) return false;
    Engine::Vec2 s = atPress ? data.pressPosition : data.position;
    Engine::Ray ray = cam->ScreenPointToRay({s.x, s.y, 0});
    // A ray almost level with the board has no usable crossing, and the division below would blow
    // up. With the camera at height 10, the board at 0 and direction.y at -0.5, t is (0 - 10) /
    // -0.5 = 20.
    if (std::abs(ray.direction.y) < 1e-5f) return false;
    float t = (BoardHeight() - ray.origin.y) / ray.direction.y;
    // A negative t puts the plane behind the ray's origin. On either failure the caller's point is
    // left untouched.
    if (t < 0) return false;
    *point = ray.GetPoint(t);
    return true;
}

void Game::OnPointerDown(Engine::BaseEventData* base) {
    auto* data = Primary(base);
    if (isFinished || !data) return;
    Engine::Camera* cam = BoardCamera(mainCamera);
    Engine::Vec3 finger;
    if (!cam || !FingerOnBoard(*data, true, &finger)) return;
    // The tile under the finger: the first "Ground" collider along the press ray.
    Engine::Ray ray = cam->ScreenPointToRay({data->pressPosition.x, data->pressPosition.y, 0});
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray.origin, ray.direction, &hit, cam->farClipPlane, 1 << groundLayer))
        return;
    BlockItem* tile = hit.rigidbody ? hit.rigidbody->GetComponent<BlockItem>() : nullptr;
    if (!tile) return;
    itemSelected = tile;
    tile->ActiveItem();
    // The finger's and the tile's positions at the press are kept together, so OnDrag can move the
    // tile by the finger's travel and it does not jump to centre itself under the finger.
    startPos = finger;
    itemStartPos = tile->transform().position();
    isTouchDown = true;
    // Kept so that OnPointerUp can tell a drag that changed the board from one that put things
    // back.
    orderAtPress = currentOrder;
}

void Game::OnDrag(Engine::BaseEventData* base) {
    auto* data = Primary(base);
    BlockItem* tile = itemSelected.get();
    if (!data || !isTouchDown || !tile || isFinished) return;
    Engine::Vec3 finger;
    if (!FingerOnBoard(*data, false, &finger)) return;
    // If the press was at x 1.2 on a tile at x 1.0 and the finger is now at 1.7, the tile goes to
    // 1.5. Working from the press, not from the last frame, keeps clamping from building up an
    // offset.
    Engine::Vec3 target = finger - startPos + itemStartPos;
    // (An inverted range makes the level unplayable; it still never reaches std::clamp's precondition.)
    target.x = std::clamp(target.x, std::min(minRange.x, maxRange.x), std::max(minRange.x, maxRange.x));
    target.z = std::clamp(target.z, std::min(minRange.z, maxRange.z), std::max(minRange.z, maxRange.z));
    // The drag is flat: the tile keeps the height it had when it was picked.
    target.y = itemStartPos.y;
    tile->transform().SetPosition(target);
}

void Game::OnPointerUp(Engine::BaseEventData* base) {
    auto* data = Primary(base);
    if (!data || !isTouchDown || isFinished) return;
    if (BlockItem* tile = itemSelected.get()) {
        tile->DeactiveItem();
        // The trace stops at the selected tile, so the selection has to be cleared before the
        // delayed check for this tile to count as part of the path.
        itemSelected = nullptr;
        ticker = FINISH_TIMER;
        if (currentOrder != orderAtPress) ordersAfterDrags.push_back(currentOrder);
    }
    isTouchDown = false;
}

// Exchanges two tile ids wherever they sit in the order: with 2, 0, 1 the call SwapIDs(2, 1)
// leaves 1, 0, 2. An unknown id changes neither the order nor the count.
void Game::SwapIDs(int from, int to) {
    auto a = std::find(currentOrder.begin(), currentOrder.end(), from);
    auto b = std::find(currentOrder.begin(), currentOrder.end(), to);
    if (a == currentOrder.end() || b == currentOrder.end()) return;
    std::iter_swap(a, b);
    ++swapCount;
}

BlockItem* Game::TraceStep(Engine::Vec3 origin, DIRECTION dir, const Engine::Component* self, bool withGoal,
                           bool* hitGoal) const {
    const int mask = (1 << colliderLayer) | (withGoal ? (1 << endPointLayer) : 0);
    const Engine::Rigidbody* own = nullptr;
    if (self)
        if (auto* c = self->GetComponent<Engine::Rigidbody>()) own = c;
    const Engine::Scene* scene = gameObject().scene();
    // Traced step by step every frame the board is checked: the hit list keeps its room (one game thread).
    static std::vector<Engine::RaycastHit> hits;
    // The ray is one unit long, the same length as the step GetDirection gives, so it looks for a
    // neighbour and not for tiles further along the row.
    Engine::Physics::RaycastAll(origin, GetDirection(dir), hits, 1.0f, mask);
    for (const Engine::RaycastHit& h : hits) {
        if (!h.rigidbody || h.rigidbody == own || h.collider->gameObject().scene() != scene) continue;
        // hitGoal is written only when withGoal is set, which is why the backward trace can pass a
        // null pointer for it.
        if (withGoal && h.collider->gameObject().layer == endPointLayer) {
            *hitGoal = true;
            return nullptr;
        }
        if (auto* tile = h.rigidbody->GetComponent<BlockItem>()) return tile;
    }
    return nullptr;
}

// Rebuilds the path from nothing: the old waypoints, the goal flag and the lights are cleared
// first, so a path broken by the last move leaves no trace behind.
void Game::CheckGameStatus() {
    isHitEndPoint = false;
    positions.clear();
    DeactiveAllBlocks();
    StartBlock* start = startBlock.get();
    if (!start) return;
    positions.push_back(start->transform().position() + GetDirection(start->raycastDir));
    // A path can only close on itself through a tile it already entered from the same side; a step bound of
    // every tile entered from every side ends such a loop instead of tracing forever.
    const size_t maxSteps = items.size() * 4 + 1;

    DIRECTION dir = start->raycastDir;
    Engine::Vec3 origin = start->RaycastPosition();
    const Engine::Component* self = start;
    // With 9 tiles the bound is 37 steps. Together with the first point that makes at most 38
    // waypoints, the 9 * 4 + 2 that BeginGame makes room for.
    for (size_t step = 0; dir != DIRECTION::NONE && step < maxSteps; ++step) {
        bool goal = false;
        BlockItem* tile = TraceStep(origin, dir, self, true, &goal);
        if (goal) {
            isHitEndPoint = true;
            // The waypoints are complete at this point, and the last one was pushed by the tile
            // before the goal. The backward trace is skipped because the path is already joined.
            return;
        }
        // A tile still in the hand has no settled place, so the path ends in front of it.
        if (!tile || tile == itemSelected.get()) break;
        dir = tile->GetRayCastDir(dir);
        if (dir != DIRECTION::NONE) tile->ActiveBlock();
        // At a dead end dir is NONE and its vector is zero, so the waypoint is the tile's own
        // home. The tile stays unlit and the loop ends.
        positions.push_back(tile->DefaultPosition() + GetDirection(dir));
        self = tile;
        origin = tile->RaycastPosition();
    }

    // Back from the goal: the tiles already joined to it light up too.
    EndBlock* end = endBlock.get();
    if (!end) return;
    dir = end->raycastDir;
    origin = end->RaycastPosition();
    self = end;
    // This pass only lights tiles. It adds no waypoints and leaves isHitEndPoint false, since the
    // runner cannot get here yet.
    for (size_t step = 0; dir != DIRECTION::NONE && step < maxSteps; ++step) {
        BlockItem* tile = TraceStep(origin, dir, self, false, nullptr);
        if (!tile || tile == itemSelected.get()) break;
        dir = tile->GetRayCastDir(dir);
        if (dir != DIRECTION::NONE) tile->ActiveBlock();
        self = tile;
        origin = tile->RaycastPosition();
    }
}

void Game::UpdateGame(float dt) {
    ::BaseGame::Game<Game, GameItem>::UpdateGame(dt);
    if (!isFinished) {
        if (ticker > 0) {
            ticker -= dt;
            if (ticker <= 0) CheckGameStatus();
        }
        // Finger and goal are tested every frame, not just when the ticker runs out, so a path
        // found while a tile was held starts the runner on release.
        if (!isTouchDown && isHitEndPoint) {
            if (StartBlock* start = startBlock.get()) start->StartMoving(positions);
            ActiveAllBlocks();
            isFinished = true;
            // From here on the start block does the walking; isWin stays false until it reaches
            // the goal and calls TriggerWin.
            if (idleWave) StopCoroutine(idleWave);
        }
    } else if (isWin) {
        ticker -= dt;
        if (ticker <= 0) SetWin();
    }
}

void Game::TriggerWin() {
    // The ticker is free for reuse, as isFinished has ended the countdown to the path check.
    // SetWin follows about half a second later.
    ticker = FINISH_TIMER;
    isWin = true;
    if (EndBlock* end = endBlock.get()) end->TriggerWin();
}

void Game::ActiveAllBlocks() {
    for (auto& t : items)
        if (t) t->ActiveBlock();
}

void Game::DeactiveAllBlocks() {
    for (auto& t : items)
        if (t) t->DeactiveBlock();
}

// Counts frames without a touch and then bobs the tiles one after another. At 0.022 per frame the
// 2.0 delay takes 91 frames, and each tile gets 10 frames before the next one starts. A touch
// resets the count or cuts the wave short.
Engine::Co Game::IdleWaving() {
    float idle = 0;
    for (;;) {
        co_await Engine::WaitForEndOfFrame{};
        if (isTouchDown) {
            idle = 0;
            continue;
        }
        idle += IDLE_STEP;
        if (idle < IDLE_DELAY) continue;
        idle = 0;
        // Slot by slot in the order the homes had at creation, whichever tile now sits there.
        for (size_t slot = 0; slot < currentOrder.size(); ++slot) {
            int id = currentOrder[slot];
            // Held as a Ref because the tile is used again several frames later, and is tested
            // again there in case it has gone.
            Engine::Ref<BlockItem> tile;
            if (id >= 0 && static_cast<size_t>(id) < items.size()) tile = items[static_cast<size_t>(id)];
            if (!tile) continue;
            tile->TriggerFloating(5);
            bool cut = false;
            for (float t = 0; t < WAVE_TILE_TIME; t += IDLE_STEP) {
                co_await Engine::WaitForEndOfFrame{};
                if (isTouchDown) {
                    cut = true;
                    break;
                }
            }
            // This runs before the cut is acted on, so an interrupted wave does not leave its tile
            // bobbing. A tile the player has just picked is left alone.
            if (tile && tile.get() != itemSelected.get()) tile->DisableFloating();
            if (cut) break;
        }
    }
}

}  // namespace TileMoveGame
