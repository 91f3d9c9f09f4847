#pragma once
// The convention every backend call of the kit follows: POST of a JSON body to the decoded base URL
// followed directly by the API path, with the token header and a 5 second time-out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class WebRequest;
}

namespace Quorbel {

class GameInfo;

// Where a backend call goes and with which token. Copied out of GameInfo when a sequence starts, so a
// running call does not depend on the asset staying loaded.
struct BackendTarget {
    std::string baseUrl;
    std::string token;
    std::string bundleId;  // the app's package identifier, carried in most bodies

    static BackendTarget From(const GameInfo& info);
};

namespace BackendRequest {

constexpr int TIMEOUT_SECONDS = 5;

// Builds (does not send) the POST of `body` to target.baseUrl + apiPath.
std::unique_ptr<Engine::WebRequest> Post(const BackendTarget& target, const std::string& apiPath,
                                         const std::vector<std::uint8_t>& body,
                                         int timeout = TIMEOUT_SECONDS);

// A network or HTTP error (or a body the handler refused): no status to judge.
bool Failed(const Engine::WebRequest& request);

}  // namespace BackendRequest

}  // namespace Quorbel
