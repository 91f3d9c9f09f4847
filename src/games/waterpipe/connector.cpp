/*
 * Tracks which pipe is joined to an opening and turns the presence of water into a spray and a
 * level result. Joining or parting asks the owning pipe to update its water sources; CheckStatus
 * reads both pipes and drives the spray and the Game. The owner must be set through SetBelonePipe
 * first, since without it a join starts no update.
 */
#include "games/waterpipe/connector.h"

#include "games/waterpipe/game.h"
#include "games/waterpipe/pipe.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

namespace WaterPipeGame {

QUARTET_COMPONENT(Connector, "WaterPipeGame.Connector", GameItem);

void Connector::Serialize(Engine::Fields& f) {
    f("waterFX", waterFX);
    f("IsLocked", IsLocked);
    f("IsEndConnector", IsEndConnector);
    f("IsFailedConnector", IsFailedConnector);
}

Pipe* Connector::BelongPipe() const {
    return belongPipe.get();
}
void Connector::SetBelonePipe(Pipe* pipe) {
    belongPipe = pipe;
}
Pipe* Connector::ConnectedPipe() const {
    return connectedPipe.get();
}
bool Connector::IsConnectedWith(const Pipe* pipe) const {
    return pipe && connectedPipe.get() == pipe;
}

void Connector::SetConnectedPipe(Pipe* pipe) {
    // Joining the same pipe again ends here, so it does not set off another water update.
    if (connectedPipe.get() == pipe) return;
    connectedPipe = pipe;
    UpdateConnectedWaterSources();
}

void Connector::DisconnectPipe() {
    connectedPipe = nullptr;
    UpdateConnectedWaterSources();
}

bool Connector::HasConnectedToWaterSource() const {
    Pipe* p = connectedPipe.get();
    return p && p->HasWaterSource();
}

void Connector::UpdateConnectedWaterSources() {
    if (Pipe* own = belongPipe.get()) own->UpdateWaterSources();
}

void Connector::CheckStatus() {
    if (IsLocked) {
        StopWaterFX();
        return;
    }
    Pipe* joined = connectedPipe.get();
    Pipe* own = belongPipe.get();
    // Water on either side is enough: a dry own pipe still counts as wet when the joined one has a
    // source.
    bool wet = (joined && joined->HasWaterSource()) || (own && own->HasWaterSource());
    if (!wet) {
        StopWaterFX();
        return;
    }
    TriggerWaterFX();
    Game* g = GetGame();
    // The spray is already on by now; a finished game only withholds the result. If both flags are
    // set, failure is tested first and wins.
    if (!g || g->IsFinished()) return;
    if (IsFailedConnector)
        g->SetFailed();
    else if (IsEndConnector)
        g->SetFinished();
}

void Connector::TriggerWaterFX() {
    // Playing only when nothing is emitted keeps repeated status checks from restarting a running
    // spray.
    if (Engine::ParticleSystem* fx = waterFX.get(); fx && !fx->isEmitting()) fx->Play();
}

void Connector::StopWaterFX() {
    if (Engine::ParticleSystem* fx = waterFX.get(); fx && fx->isEmitting()) fx->Stop();
}

bool Connector::IsSpraying() const {
    Engine::ParticleSystem* fx = waterFX.get();
    return fx && fx->isEmitting();
}

}  // namespace WaterPipeGame
