// A number JSON can write but a double cannot hold (1e999) is a damaged file for every loader, not an
// escaping exception that ends the game. Found by the scene loader's fuzz target.
#include <gtest/gtest.h>

#include "engine_fixture.h"

class LoaderNumbersTest : public EngineTest {};

TEST_F(LoaderNumbersTest, AnUnrepresentableNumberIsRefusedWithTheFilesName) {
    Engine::Log::Capture log;
    EXPECT_EQ(Load(R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "Huge"), nullptr);
    EXPECT_FALSE(Engine::Resources::TemplateFromJson("Huge/Template", R"({"name": "T", "x": 1e999})").data());
    EXPECT_EQ(Engine::Assets::LoadFromJson("HugeAsset", R"({"type": "BasicEvent", "v": -1e999})"), nullptr);
    EXPECT_EQ(log.Count("Huge", Engine::LogLevel::ERROR), 3);
    for (const auto& l : log.lines()) EXPECT_NE(l.text.find("1e999"), std::string::npos) << l.text;
}
