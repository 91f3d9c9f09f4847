/*
 * Joins a target and an API path into a request that the caller still has to send, wait for and
 * judge.
 */
#include "backend/backend_request.h"

#include "backend/game_info.h"
#include "backend/utils.h"
#include "platform/net/web_request.h"

namespace Quorbel {

BackendTarget BackendTarget::From(const GameInfo& info) {
    // Filled by position; all three are strings, so a changed order would still compile.
    return BackendTarget{info.BaseUrl(), info.quorbelToken, info.bundleId};
}

namespace BackendRequest {

std::unique_ptr<Engine::WebRequest> Post(const BackendTarget& target, const std::string& apiPath,
                                         const std::vector<std::uint8_t>& body, int timeout) {
    return Utils::GetRequest(target.baseUrl + apiPath, "POST", &target.token, &body, timeout);
}

bool Failed(const Engine::WebRequest& request) {
    // Ask only once isDone() is true.
    return request.result() != Engine::WebRequest::Result::SUCCESS;
}

}  // namespace BackendRequest

}  // namespace Quorbel
