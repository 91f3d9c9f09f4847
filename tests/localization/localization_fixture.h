#pragma once
// A headless engine with web reads pumped, the desktop language pinned, and a Localization service and an
// EventListener in a start-up scene. Labels are a bare component that is a text label, so the tests see
// exactly what the localized components set.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/event_listener.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/net/service_hooks.h"
#include "platform/text/text_label.h"

namespace Quorbel::Testing {

class TestLabel : public Engine::Component, public Engine::Text::TextLabel {};

class LocalizationTest : public EngineTest {
protected:
    static constexpr const char* LOCALE_VARIABLES[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override {
        for (const char* name : LOCALE_VARIABLES) {
            if (const char* v = std::getenv(name)) savedEnv_[name] = v;
            ::unsetenv(name);
        }
        SetDesktopLocale("en_US.UTF-8");
        EngineTest::SetUp();
        Engine::InstallServiceHooks(*runtime);
    }
    void TearDown() override {
        EngineTest::TearDown();
        for (const char* name : LOCALE_VARIABLES) ::unsetenv(name);
        for (const auto& [name, value] : savedEnv_) ::setenv(name.c_str(), value.c_str(), 1);
        if (!assetsDir.empty()) std::filesystem::remove_all(assetsDir);
    }

    static void SetDesktopLocale(const std::string& locale) { ::setenv("LANG", locale.c_str(), 1); }

    // Runs the game on a folder of its own assets: `files` maps paths below it to their contents.
    void UseOwnAssets(const std::map<std::string, std::string>& files) {
        assetsDir = dataDir.string() + "-assets";
        for (const auto& [path, content] : files) {
            const std::filesystem::path full = assetsDir / std::filesystem::path(path);
            std::filesystem::create_directories(full.parent_path());
            std::ofstream(full, std::ios::binary) << content;
        }
        runtime.reset();
        Engine::RuntimeOptions o;
        o.persistentDataPath = dataDir.string();
        o.assetsPath = assetsDir.string();
        runtime = std::make_unique<Engine::Runtime>(o);
        Engine::InstallServiceHooks(*runtime);
    }

    // The start-up scene with the service, the EventListener unless left out and, after them, the given
    // objects (a JSON list's inside).
    Localization& Boot(const std::string& moreObjects = "", bool withEventListener = true) {
        std::string json = R"({"objects": [{"name": "Localization", "components": [
            {"type": "Localization", "fields": {"languageData": "LanguageData"}}]})";
        if (withEventListener)
            json += R"(, {"name": "EventListener", "components": [{"type": "EventListener"}]})";
        if (!moreObjects.empty()) json += ", " + moreObjects;
        json += "]}";
        Load(json, "Boot");
        Localization* localization = Localization::Instance();
        EXPECT_NE(localization, nullptr);
        return *localization;
    }

    // Runs frames until the switch in progress has completed.
    void FinishLoading(Localization& localization) {
        ASSERT_TRUE(runtime->RunUntil([&] { return !localization.IsLoading(); }, 600))
            << "loading never ended";
    }

    void Initialize(Localization& localization) {
        localization.Initialize();
        FinishLoading(localization);
    }

    void Switch(Localization& localization, const std::string& code) {
        localization.LoadLanguage(code, false);
        FinishLoading(localization);
    }

    // What the language screen does once a switch is done.
    static void DispatchLanguageChanged() {
        EventListener* events = EventListener::Instance();
        ASSERT_NE(events, nullptr);
        events->DispatchLanguageChanged();
    }

    template <class T>
    static T* Find(const std::string& objectName) {
        for (T* c : Engine::FindObjectsOfType<T>(true))
            if (c->gameObject().name() == objectName) return c;
        return nullptr;
    }

    std::filesystem::path assetsDir;

private:
    std::map<std::string, std::string> savedEnv_;
};

}  // namespace Quorbel::Testing
