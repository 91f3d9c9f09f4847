/*
 * Registers one input-phase hook that polls web requests first, so their results are in place when
 * phone services and SDKs update.
 */
#include "platform/net/service_hooks.h"

#include "platform/engine/runtime.h"
#include "platform/net/web_request.h"
#include "platform/phone/phone_services.h"
#include "platform/sdk/service_sdks.h"

namespace Engine {

int InstallServiceHooks(Runtime& runtime) {
    return runtime.AddHook(Phase::INPUT, [](float dt) {
        WebRequestPump::Instance().Poll();
        Phone::Update(dt);
        Sdk::UpdateAll(dt);
    });
}

}  // namespace Engine
