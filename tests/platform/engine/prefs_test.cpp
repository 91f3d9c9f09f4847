#include <gtest/gtest.h>

#include <fstream>

#include "engine_fixture.h"
#include "platform/storage/prefs.h"

using namespace Engine;

class PrefsTest : public EngineTest {};

TEST_F(PrefsTest, ValuesSurviveARestartAndKeepTheirTypes) {
    Prefs::SetInt("coins", 250);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("lang", "AR");
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
    RestartRuntime();  // quitting writes the store
    EXPECT_EQ(Prefs::GetInt("coins"), 250);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("lang"), "AR");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    // A key read as another type gives the default.
    EXPECT_EQ(Prefs::GetInt("lang", -7), -7);
    EXPECT_EQ(Prefs::GetString("missing", "x"), "x");
}

TEST_F(PrefsTest, AChangeReachesTheDiskWithinAboutASecond) {
    Prefs::SetInt("level", 3);
    std::string path = Prefs::FilePath();
    Step(30);  // half a second
    EXPECT_FALSE(std::filesystem::exists(path));
    Step(40);
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\"level\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(PrefsTest, PauseSavesAndADamagedFileReadsAsEmptyOnce) {
    Prefs::SetInt("a", 1);
    runtime->SetPaused(true);
    EXPECT_TRUE(std::filesystem::exists(Prefs::FilePath()));
    std::string path = Prefs::FilePath();
    runtime.reset();
    std::ofstream(path) << "{\"a\": {\"i\": 1}, broken";
    Log::Capture cap;
    StartRuntime();
    EXPECT_EQ(Prefs::GetInt("a", 5), 5);
    EXPECT_EQ(Prefs::GetInt("b", 6), 6);
    EXPECT_EQ(cap.Count("damaged", LogLevel::ERROR), 1);
    Prefs::SetInt("a", 2);
    RestartRuntime();
    EXPECT_EQ(Prefs::GetInt("a"), 2);
}
