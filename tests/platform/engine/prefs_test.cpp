#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/prefs.h"

using namespace Engine;

class PrefsTest : public EngineTest {};

TEST_F(PrefsTest, ValuesSurviveARestartAndKeepTheirTypes) {
    Prefs::SetInt("coins", 250);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("lang", "AR");
    // Set and then deleted before the restart, so the later HasKey check shows that a deleted key
    // is not brought back by the saved file.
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
    // 30 + 40 steps are 70 frames, about 1.17 seconds at 60 a second, so the delayed write must
    // fall between 0.5 and 1.17 seconds after the change.
    Step(40);
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\"level\""), std::string::npos);
    // The write goes through a temporary name beside the target, and none may be left once the
    // file is in place.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A full disk for a minute of play that changes a value every frame: the store tries again after 1, 2, 4, ...
// up to 30 s instead of every frame, and says so once; once space is back the values reach the file.
TEST_F(PrefsTest, AFullDiskIsRetriedWithAGrowingWaitAndReportedOnce) {
    const std::string path = Prefs::FilePath();
    int attempts = 0;
    SetWriteFaultHook([&](const std::string& p) {
        if (p != path) return 0;
        ++attempts;
        return ENOSPC;
    });
    Log::Capture log;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        Prefs::SetInt("frame", frame);
        Step(1);
    }
    EXPECT_GE(attempts, 5);
    EXPECT_LE(attempts, 8) << "retried without waiting";
    EXPECT_EQ(log.Count("", LogLevel::ERROR), 1);
    EXPECT_EQ(log.Count("No space left on device", LogLevel::ERROR), 1);
    EXPECT_FALSE(std::filesystem::exists(path));

    SetWriteFaultHook(nullptr);
    Step(31 * 60);
    EXPECT_FALSE(Prefs::Pending());
    EXPECT_EQ(log.Count("saved again", LogLevel::WARNING), 1);
    EXPECT_EQ(log.Count("", LogLevel::ERROR), 1);
    RestartRuntime();
    EXPECT_EQ(Prefs::GetInt("frame"), 60 * 60 - 1);
}

TEST_F(PrefsTest, PauseSavesAndADamagedFileIsKeptAndWhatStillParsesIsRecovered) {
    Prefs::SetInt("a", 1);
    runtime->SetPaused(true);
    EXPECT_TRUE(std::filesystem::exists(Prefs::FilePath()));
    std::string path = Prefs::FilePath();
    runtime.reset();
    struct Case {
        const char* name;
        std::string text;
        int coins;  // -1: lost
        std::string lang;
    };
    const Case cases[] = {
        {"cut mid-entry", "{\n \"coins\": {\n  \"i\": 1250\n },\n \"lang\": {\n  \"s\": \"A", 1250, ""},
        {"garbage in the middle",
         "{\"coins\": {\"i\": 1250}, \x01\x02 ]]] {{ \"lang\": {\"s\": \"AR\"}, \"x\": {\"i\": 1}}", 1250,
         "AR"},
        {"a brace inside a text", "{\"lang\": {\"s\": \"}{\\\"\"}, \"coins\": {\"i\": 7} ,,}", 7, "}{\""},
        {"a value the wrong size", "{\"coins\": {\"i\": 99999999999}, \"lang\": {\"s\": \"JA\"} x", -1, "JA"},
        {"nesting without end", std::string(300000, '['), -1, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path + ".damaged");
        std::ofstream(path, std::ios::binary) << c.text;
        Log::Capture cap;
        StartRuntime();
        EXPECT_EQ(Prefs::GetInt("coins", -1), c.coins) << c.name;
        EXPECT_EQ(Prefs::GetString("lang", ""), c.lang) << c.name;
        EXPECT_EQ(cap.Count("damaged", LogLevel::ERROR), 1) << c.name;
        // The damaged bytes stay beside the file for good; the store rewrites the file with what it holds.
        std::string kept;
        ASSERT_TRUE(ReadWholeFile(path + ".damaged", kept)) << c.name;
        EXPECT_EQ(kept, c.text) << c.name;
        runtime.reset();
        cap.Clear();
        StartRuntime();
        EXPECT_EQ(Prefs::GetInt("coins", -1), c.coins) << c.name;
        EXPECT_EQ(cap.Count("damaged"), 0) << c.name;
        runtime.reset();
    }
    // A second, different damage does not overwrite the first copy.
    std::ofstream(path, std::ios::binary) << "{\"b\": {\"i\": 2}";
    StartRuntime();
    EXPECT_EQ(Prefs::GetInt("b"), 2);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged.2"));
}

TEST_F(PrefsTest, AnyBytesAreStoredAndTheOtherChangesOfTheSaveSurvive) {
    // Bytes that are not UTF-8: a lone lead byte of a CJK character, a cut sequence, a surrogate, NUL.
    const std::string odd[] = {std::string("12\xe5") + "31", "\xe5\xb9", "\xed\xa0\x80",
                               std::string("a\0b", 3),       "\xff\xfe", "\xe5\xb9\xb4"};
    for (size_t i = 0; i < std::size(odd); ++i) Prefs::SetString("date" + std::to_string(i), odd[i]);
    Prefs::SetString(std::string("\xc3"), "odd key");
    Prefs::SetString(std::string("\0x41", 4), "key that looks escaped");
    Prefs::SetInt("coins", 777);
    Prefs::Save();
    RestartRuntime();
    EXPECT_EQ(Prefs::GetInt("coins"), 777);
    for (size_t i = 0; i < std::size(odd); ++i)
        EXPECT_EQ(Prefs::GetString("date" + std::to_string(i)), odd[i]) << i;
    EXPECT_EQ(Prefs::GetString(std::string("\xc3")), "odd key");
    EXPECT_EQ(Prefs::GetString(std::string("\0x41", 4)), "key that looks escaped");
    EXPECT_FALSE(Prefs::HasKey("A"));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Prefs::FilePath(), text));
    EXPECT_TRUE(nlohmann::json::parse(text).is_object());  // the file stays JSON text
}
