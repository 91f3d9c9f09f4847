// A timed sequence on a component waits for a web request the frame loop moves on, as the backend kit does.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/dev_backend_process.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/net/service_hooks.h"
#include "platform/net/web_request.h"

namespace {
// Runs one GET as a coroutine on a component: it sends the request, sleeps until the request
// reports done, then copies the outcome into public fields. The test steps the runtime until it
// sees the flag, then reads only those copies, since the request is a local of the coroutine.
class Fetcher : public Engine::Component {
public:
    std::string url;
    std::string body;
    // Starts at -1 because 0 is what a request without an answer reports.
    long code = -1;
    bool finished = false;
    Engine::Co Fetching() {
        auto request = Engine::WebRequest::Get(url);
        request->timeout = 5;
        request->Send();
        co_await Engine::WaitUntil([&] { return request->isDone(); });
        code = request->responseCode();
        body = request->text();
        // Set last, so a reader that sees it true finds code and body already filled.
        finished = true;
    }
};
}  // namespace

class RequestSequenceTest : public EngineTest {};

TEST_F(RequestSequenceTest, SequenceResumesOnTheFrameAfterTheRequestEnds) {
    TestSupport::DevBackendProcess backend;
    Engine::InstallServiceHooks(*runtime);
    auto* fetcher = Engine::GameObject::Create("Fetcher")->AddComponent<Fetcher>();
    fetcher->url = backend.baseUrl() + "config/game_config.json";
    fetcher->StartCoroutine(fetcher->Fetching());
    EXPECT_FALSE(fetcher->finished);
    bool done = runtime->RunUntil(
        [&] {
            // Gives the backend, a separate process, time to answer between checks.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return fetcher->finished;
        },
        5000);
    ASSERT_TRUE(done);
    EXPECT_EQ(fetcher->code, 200);
    EXPECT_NE(fetcher->body.find("\"cfgId\""), std::string::npos);
}
