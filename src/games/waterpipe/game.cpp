/*
 * Runs a water-pipe level from its first water check to its ending. BeginGame gathers the pipes
 * and has them check their connectors; a connector reached by water answers through SetFinished or
 * SetFailed, and the first of these decides the result. A win passes through CAMERA_IN and FINISH,
 * a loss through FAILED. SetState performs what happens once on entry, and UpdateGame advances the
 * running state. They share ticker, which is therefore zeroed on entry to each timed state.
 */
#include "games/waterpipe/game.h"
#include "games/waterpipe/connector.h"
#include "games/waterpipe/joint.h"
#include "games/waterpipe/loxo.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "games/waterpipe/anim_collector.h"
#include "games/waterpipe/pipe.h"
#include "games/waterpipe/start_block.h"
#include "platform/animation/easing.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace WaterPipeGame {

QUARTET_COMPONENT(Game, "WaterPipeGame.Game", ::BaseGame::BaseGame);

void Game::Serialize(Engine::Fields& f) {
    ::BaseGame::Game<Game, GameItem>::Serialize(f);
    f("PipesParent", PipesParent);
    f("collector", collector);
    f("startBlock", startBlock);
    f("mainCamera", mainCamera);
    f("endPos", endPos);
    f("endOthorSize", endOthorSize);
}

Game* GameItem::GetGame() const {
    return game.get();
}

Engine::AudioSource* Game::WaterAmbience() const {
    return ambWaterPipe.get();
}

// The camera set in the scene comes first, then the engine's main one. The result may still be
// null, so callers test it.
Engine::Camera* Game::Camera() const {
    if (mainCamera) return mainCamera.get();
    return Engine::Camera::main();
}

// Returns the first fault found as a message naming the scene file, object and field, or an empty
// string when the level can be played. The checks go from general to particular, because the later
// ones use PipesParent.
std::string Game::Unplayable() const {
    const Engine::Scene* scene = gameObject().scene();
    std::string file = "Scenes/" + (scene ? scene->name() : std::string("?")) + ".json: ";
    if (!PipesParent) return file + gameObject().name() + " WaterPipeGame.Game.PipesParent: not set";
    auto found = PipesParent->gameObject().GetComponentsInChildren<Pipe>(true);
    std::string parent = file + PipesParent->gameObject().name() + ": ";
    if (found.empty()) return parent + "no pipe (WaterPipeGame.Pipe)";
    // One source and one goal anywhere among the pipes are enough, so both flags gather over the
    // whole loop before they are judged.
    bool start = false, goal = false;
    for (Pipe* p : found) {
        start = start || p->IsStartPipe;
        for (const auto& r : p->connectors)
            if (const Connector* c = r.get()) goal = goal || c->IsEndConnector;
    }
    if (!start) return parent + "no source pipe (WaterPipeGame.Pipe.IsStartPipe)";
    if (!goal) return parent + "no goal outlet (WaterPipeGame.Connector.IsEndConnector)";
    for (Loxo* h : PipesParent->gameObject().GetComponentsInChildren<Loxo>(true)) {
        std::string at = file + h->gameObject().name() + " WaterPipeGame.Loxo.";
        if (!h->lastBody) return at + "lastBody: not set";
        if (!h->startPoint) return at + "startPoint: not set";
        // Written as a negated "above" so that a NaN length is refused as well; a length equal to
        // the minimum also fails, as it leaves no room to stretch.
        if (!(h->MAX_LENGTH > Loxo::MIN_LENGTH))
            return at + "MAX_LENGTH: " + std::to_string(h->MAX_LENGTH) + " is not above the least length " +
                   std::to_string(Loxo::MIN_LENGTH);
    }
    return {};
}

void Game::BeginGame(bool isRefresh) {
    ::BaseGame::Game<Game, GameItem>::BeginGame(isRefresh);
    // The list is rebuilt at each start, so pipes from an earlier round do not linger in it.
    pipes.clear();
    if (PipesParent)
        for (Pipe* p : PipesParent->gameObject().GetComponentsInChildren<Pipe>()) pipes.emplace_back(p);
    // Needs the list just filled. It lets openings that have water from the start spray before the
    // player does anything.
    CheckStatus();
    if (auto* s = SoundSystem::Instance()) ambWaterPipe = s->PlayAmbience(ExSoundIDs::AMB_WATER_LOOP);
}

void Game::EndGame(bool isRefresh) {
    ::BaseGame::Game<Game, GameItem>::EndGame(isRefresh);
    RestoreCamera();
}

void Game::OnDestroy() {
    if (ambWaterPipe) ambWaterPipe->Stop();
    // Covers a level destroyed without EndGame. If EndGame did run, cameraMoved is already false
    // and this does nothing.
    RestoreCamera();
    ::BaseGame::Game<Game, GameItem>::OnDestroy();
}

void Game::CheckStatus() {
    for (size_t i = 0; i < pipes.size(); ++i)
        if (Pipe* p = pipes[i].get()) p->CheckConnectors();
}

void Game::SetFinished() {
    // Both results share this flag, so water reaching a forbidden outlet during the winning zoom
    // can no longer turn the win into a loss.
    if (isFinished) return;
    isFinished = true;
    SetState(STATE::CAMERA_IN);
}

void Game::SetFailed() {
    if (isFinished) return;
    isFinished = true;
    SetState(STATE::FAILED);
}

// Asks for a delayed stop, carried out in PostUpdateGame. Another request during the wait starts
// the count again.
void Game::TriggerStopWaterFX() {
    isDirtyStopWater = true;
    frameSkip = 0;
}

void Game::SetState(STATE s) {
    // Setting the current state again must not repeat its entry effects, such as sounds and the
    // saved camera view.
    if (s == state) return;
    state = s;
    switch (s) {
        case STATE::PLAYING:
            break;
        case STATE::CAMERA_IN:
            ticker = 0;
            if (Engine::Camera* cam = Camera()) {
                startPos = cam->transform().position();
                otherSize = cam->orthographicSize;
                // The zoom starts from the current view, but the home view is saved only once
                // until RestoreCamera, so a later zoom cannot replace it with a view already
                // moved.
                if (!cameraMoved) {
                    cameraMoved = true;
                    cameraHome = startPos;
                    cameraHomeSize = otherSize;
                }
            }
            if (collector) collector->TriggerPreEndAnimation();
            break;
        case STATE::FINISH:
            if (auto* snd = SoundSystem::Instance()) snd->PlaySFX(ExSoundIDs::SFX_WATERPIPE_END);
            if (ambWaterPipe) ambWaterPipe->Stop();
            if (collector) collector->TriggerEndAnimation();
            ticker = 0;
            break;
        case STATE::FAILED:
            if (startBlock) startBlock->StartFailAnimation();
            ticker = 0;
            break;
    }
}

void Game::UpdateGame(float dt) {
    ::BaseGame::Game<Game, GameItem>::UpdateGame(dt);
    switch (state) {
        case STATE::PLAYING:
            break;
        case STATE::CAMERA_IN: {
            // The clamp makes the last step land exactly on a = 1, so the camera ends at endPos
            // without overshooting it. CAMERA_TIMER must be above zero, as it is the divisor.
            ticker = std::min(ticker + dt, CAMERA_TIMER);
            float a = ticker / CAMERA_TIMER;
            // Only the view depends on a camera; the timer runs on without one, so the ending
            // still goes ahead.
            if (Engine::Camera* cam = Camera()) {
                Engine::Vec3 p = startPos;
                // Quadratic easing starts slowly: at a = 0.5 the camera has covered a quarter of
                // the way. Its z stays as it was.
                p.x = Engine::Easing::EaseInQuad(startPos.x, endPos.x, a);
                p.y = Engine::Easing::EaseInQuad(startPos.y, endPos.y, a);
                cam->transform().SetPosition(p);
                // This easing first moves a little away from its target, so the view size briefly
                // changes the opposite way before it heads for endOthorSize.
                cam->orthographicSize = Engine::Easing::EaseInBack(otherSize, endOthorSize, a);
            }
            if (ticker >= CAMERA_TIMER) SetState(STATE::FINISH);
            break;
        }
        case STATE::FINISH:
        case STATE::FAILED:
            if (ticker < (state == STATE::FINISH ? WIN_TIMER : LOSE_TIMER)) {
                ticker += dt;
                if (ticker > (state == STATE::FINISH ? WIN_TIMER : LOSE_TIMER)) {
                    if (state == STATE::FINISH)
                        SetWin();
                    else
                        SetLose();
                }
            }
            break;
    }
}

void Game::PostUpdateGame(float dt) {
    ::BaseGame::Game<Game, GameItem>::PostUpdateGame(dt);
    if (!isDirtyStopWater) return;
    // The count is raised before the test, so a limit of 2 would stop the water on the third call
    // after the request.
    if (++frameSkip > MAX_FRAME_SKIP) {
        isDirtyStopWater = false;
        StopAllWater();
    }
}

void Game::StopAllWater() {
    for (auto& p : pipes)
        if (p) p->StopAllWaterEffect();
    if (ambWaterPipe) ambWaterPipe->Stop();
}

void Game::RestoreCamera() {
    // Clearing the flag makes a second call harmless and lets the next zoom save a fresh home
    // view.
    if (!cameraMoved) return;
    cameraMoved = false;
    if (Engine::Camera* cam = Camera()) {
        cam->transform().SetPosition(cameraHome);
        cam->orthographicSize = cameraHomeSize;
    }
}

}  // namespace WaterPipeGame
