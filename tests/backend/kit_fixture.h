#pragma once
// A headless engine with the platform services moving each frame, a GameInfo pointing at a given base URL,
// and helpers to run frames until a condition holds while real requests travel over loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "backend/dev_backend_process.h"
#include "backend/game_info.h"
#include "backend/utils.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/net/service_hooks.h"
#include "platform/net/web_request.h"
#include "platform/phone/phone_services.h"

// Runs timed sequences for a test.
class SequenceHost : public Engine::Component {};

class KitTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartServices();
    }
    void TearDown() override {
        Engine::Phone::ClearReachabilityOverride();
        Engine::WebRequest::SetNetworkOff(false);
        EngineTest::TearDown();
    }
    void StartServices() {
        Engine::InstallServiceHooks(*runtime);
        Engine::Phone::PhoneSettings phone;
        phone.dataPath = dataDir.string();
        phone.headless = true;
        phone.openUrlsWithDesktop = false;
        phone.packageIdentifier = "com.quorbel.puzzlequartet";
        phone.installedApps = installedApps;
        Engine::Phone::Configure(phone);
        Engine::Phone::OverrideReachability(true);
        host = Engine::GameObject::Create("Host")->AddComponent<SequenceHost>();
    }
    void Restart() {
        RestartRuntime();
        StartServices();
        gameInfo = nullptr;
    }

    // A GameInfo for `baseUrl` with the local backend's token (or `token`).
    Quorbel::GameInfo* MakeGameInfo(const std::string& baseUrl, const std::string& token = "",
                                    const std::string& buildNumber = "7") {
        nlohmann::json fields = {
            {"apiURL", Quorbel::Utils::EncodeBase64(baseUrl)},
            {"remoteConfigAPI", "rc/config"},
            {"trackingEventAPI", "tracking/event"},
            {"playerAuthAPI", "player/auth"},
            {"quorbelToken", token.empty() ? TestSupport::DevBackendProcess::token() : token},
            {"buildNumber", buildNumber},
            {"buildVersion", "1.2.0"},
            {"bundleId", "com.quorbel.puzzlequartet"}};
        nlohmann::json asset = {{"type", "GameInfo"}, {"fields", fields}};
        static int serial = 0;
        gameInfo = dynamic_cast<Quorbel::GameInfo*>(
            Engine::Assets::LoadFromJson("GameInfoTest" + std::to_string(++serial), asset.dump()));
        return gameInfo;
    }

    // Steps frames, giving the network a moment each frame, until `done` holds (false after `guard` frames).
    bool RunUntil(const std::function<bool()>& done, int guard = 20000) {
        return runtime->RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                return done();
            },
            guard);
    }
    // Steps this many seconds of game time, letting the network move too.
    void RunSeconds(float seconds) {
        int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            runtime->Step();
        }
    }

    // What the backend has stored (tables of devices, events, impressions, ...).
    static nlohmann::json Dump(const TestSupport::DevBackendProcess& backend) {
        Engine::WebRequest r(backend.baseUrl() + "admin/dump", "POST");
        r.SetRequestHeader("Quorbel-Token", TestSupport::DevBackendProcess::token());
        r.SetRequestHeader("Content-Type", "application/json");
        r.SetUploadData({'{', '}'});
        r.SetDownloadHandler(std::make_unique<Engine::DownloadHandlerBuffer>());
        r.timeout = 5;
        r.Send();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!r.isDone() && std::chrono::steady_clock::now() < until) {
            Engine::WebRequestPump::Instance().Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto j = nlohmann::json::parse(r.text(), nullptr, false);
        if (!j.is_object()) {
            ADD_FAILURE() << "backend dump failed: " << r.error() << " " << r.responseCode();
            return nlohmann::json::object();
        }
        return j;
    }

    // A loopback port that nothing listens on.
    static std::string DeadBaseUrl() { return "http://127.0.0.1:9/"; }

    std::vector<std::string> installedApps;
    SequenceHost* host = nullptr;
    Quorbel::GameInfo* gameInfo = nullptr;
};
