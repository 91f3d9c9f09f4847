#pragma once
// A headless engine for tests: its own Runtime with a temporary data folder, plus helpers to load a scene
// from a JSON string and step frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("quartet-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        StartRuntime();
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }
    void StartRuntime() {
        Engine::RuntimeOptions o;
        o.persistentDataPath = dataDir.string();
        runtime = std::make_unique<Engine::Runtime>(o);
    }
    void RestartRuntime() {
        runtime.reset();
        StartRuntime();
    }
    Engine::Scene* Load(const std::string& json, const std::string& name = "Test") {
        return Engine::SceneManager::LoadSceneFromJson(name, json);
    }
    void Step(int frames = 1) { runtime->StepFrames(frames); }

    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
};
