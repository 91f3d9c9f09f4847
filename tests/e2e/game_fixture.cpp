/*
 * Drives the game for the tests by configuring its services, loading the start-up scene and then
 * stepping frames. BootGame installs a callback that appends level notices to a list, and WaitFor
 * reads that list through a cursor kept between calls. Taps and recorded scripts share one player
 * slot, so starting either replaces the other. Relaunch and TearDown detach the callback and
 * release the renderer before the engine is restarted or torn down.
 */
#include "e2e/game_fixture.h"

#include <filesystem>

#include "app/boot.h"
#include "backend/kit_setup.h"
#include "economy/meta_controller.h"
#include "flow/game_application.h"
#include "platform/net/service_hooks.h"
#include "platform/phone/phone_services.h"
#include "platform/render/backend.h"
#include "platform/render/screen.h"
#include "ui/ui_manager.h"

using namespace Engine;

void GameTest::SetUp() {
    EngineTest::SetUp();
    SetAdFill(true);
}

void GameTest::TearDown() {
    script.reset();
    // The callback is static and captures this fixture, so it must not outlive the test.
    GameView::levelNotices = nullptr;
    Boot::runLoadingSequence = false;
    render.reset();
    EngineTest::TearDown();
}

void GameTest::SetAdFill(bool fills, float loadDelay) {
    auto& sdk = Sdk::AdMediationSdk::Instance();
    sdk.Reset();
    sdk.autoClose = true;
    Sdk::TestUnitConfig c;
    c.fillRate = fills ? 1.0f : 0.0f;
    c.loadDelay = loadDelay;
    c.showSeconds = 1.0f;
    sdk.SetDefaultUnitConfig(c);
}

void GameTest::BootGame(const std::string& backendUrl, bool reachable) {
    Quorbel::KitOptions kit;
    kit.offline = backendUrl.empty();
    kit.backendUrl = backendUrl;
    kit.headless = true;
    ASSERT_NE(Quorbel::ConfigureBackendKit(kit), nullptr);
    Phone::PhoneSettings phone = Phone::Settings();
    phone.dataPath = dataDir.string();
    phone.openUrlsWithDesktop = false;
    Phone::Configure(phone);
    if (!backendUrl.empty()) Phone::OverrideReachability(reachable);
    InstallServiceHooks(*runtime);
    render = std::make_unique<RenderSystem>(Gfx::CreateNullBackend());
    Screen::SetSize(540, 960);
    // Set before the scene loads, so that the first level's notices are caught too.
    GameView::levelNotices = [this](const Notice& n) { notices.push_back(n); };
    Boot::runLoadingSequence = true;
    ASSERT_NE(SceneManager::LoadScene("Boot"), nullptr);
    ASSERT_NE(Boot(), nullptr);
}

void GameTest::Relaunch() {
    script.reset();
    GameView::levelNotices = nullptr;
    render.reset();
    Phone::ClearReachabilityOverride();
    RestartRuntime();
    notices.clear();
    // Reset together with the list; an old cursor would skip the new run's first notices.
    seen = 0;
}

BootExt* GameTest::Boot() const {
    // The global qualifier is needed because this method's name hides the class.
    return dynamic_cast<BootExt*>(::Boot::Instance());
}
GameView* GameTest::View() const {
    return Boot() ? Boot()->GetGameView() : nullptr;
}
UIManager* GameTest::UI() const {
    return UIManager::Instance();
}

bool GameTest::RunUntil(const std::function<bool()>& done, float seconds) {
    // Counts 60 frames to a second and drops any fraction: 0.33 s gives 19 frames.
    return runtime->RunUntil(done, static_cast<int>(seconds * 60));
}

bool GameTest::WaitFor(Notice::Kind kind, float seconds) {
    return RunUntil(
        [&] {
            for (; seen < notices.size(); ++seen)
                if (notices[seen].kind == kind) {
                    // Steps past the match so the next call can't return it again. Notices of
                    // other kinds passed on the way are used up too.
                    ++seen;
                    return true;
                }
            return false;
        },
        seconds);
}

void GameTest::PlayScript(const std::string& file) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Load(Application::assetsPath() + "/Levels/" + file, s, &error)) << error;
    script = std::make_unique<ScriptPlayer>(std::move(s));
}

void GameTest::Tap(const std::string& button) {
    InputScript s;
    std::string error;
    // The name is pasted into the JSON unescaped, so it must hold no quote or backslash.
    ASSERT_TRUE(InputScript::Parse(R"({"actions": [{"t": 0, "tap": ")" + button + R"("}]})", s, &error))
        << error;
    script = std::make_unique<ScriptPlayer>(std::move(s));
    Step(3);
}

int GameTest::Money() const {
    return MetaController::Instance() ? MetaController::Instance()->Money() : -1;
}

size_t GameTest::SavedWins() {
    // A u16 version and a u16 count, then one 16-byte digest a won level.
    std::error_code ec;
    const auto size = std::filesystem::file_size(GameApplication::SaveFilePath(), ec);
    // A 36-byte file gives (36 - 4) / 16 = 2. The size check keeps the unsigned subtraction from
    // wrapping.
    return ec || size < 4 ? 0 : (size - 4) / 16;
}
