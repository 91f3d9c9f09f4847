// The logger's lines and the preference guard's key checks.
#include <gtest/gtest.h>

#include "base/logger.h"
#include "base/offline_data.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/storage/prefs.h"

using Engine::LogLevel;
using Quorbel::Logger;
using Quorbel::OfflineData;

namespace {

// The id source sits behind static Logger calls and outlives a test, so the fixture's one job is
// to hand the next test a logger without an id.
class LoggerTest : public ::testing::Test {
protected:
    // An empty function is put back. Otherwise an id set by one test would show up in the lines
    // the next one compares, and a lambda that captured a test's locals by reference could be
    // called after they are gone.
    void TearDown() override { Logger::SetUserIdSource({}); }
};

TEST_F(LoggerTest, LinesAreTagThenUserIdThenMessage) {
    struct Case {
        const char* userId;
        const char* tag;
        const char* message;
        bool important;
        const char* line;
        LogLevel level;
    };
    // The tag is written as given, a non-empty id gets its own brackets after it, and no space is
    // added: tag "[Ads]", id "u-42" and message " loaded" give "[Ads][u-42] loaded". With an empty
    // id the brackets are left out too, so an empty tag and id leave the bare message.
    const Case cases[] = {
        {"", Logger::TAG, "boom", false, "[Quorbel]boom", LogLevel::ERROR},
        {"", "[Exception Catched]", "file ends early", false, "[Exception Catched]file ends early",
         LogLevel::ERROR},
        {"u-42", Logger::TAG, "boom", false, "[Quorbel][u-42]boom", LogLevel::ERROR},
        {"u-42", "[Ads]", " loaded", true, "[Ads][u-42] loaded", LogLevel::INFO},
        {"", "", "bare", true, "bare", LogLevel::INFO},
    };
    for (const Case& c : cases) {
        // The lambda captures this string by value, so the source owns its text and stays valid
        // until it is replaced, which happens after this pass of the loop has ended.
        std::string id = c.userId;
        Logger::SetUserIdSource([id] { return id; });
        // A new capture per case lets the size check below count the lines of one call.
        Engine::Log::Capture log;
        if (c.important)
            Logger::Important(c.message, c.tag);
        else
            Logger::Error(c.message, c.tag);
        // This has to be an ASSERT: lines()[0] is read next and would be out of range if nothing
        // had been logged.
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.lines()[0].text, c.line);
        EXPECT_EQ(log.lines()[0].level, c.level) << c.line;
    }
}

TEST_F(LoggerTest, InfoAndWarningWriteNothingAndOtherValuesUseTheirText) {
    // The quiet calls come first, so the empty check covers them alone and the later indexes 0 and
    // 1 belong to the two calls that do write.
    Engine::Log::Capture log;
    Logger::Info("quiet");
    Logger::Warning("quiet", "[X]");
    Logger::Info(12);
    EXPECT_TRUE(log.lines().empty());
    Logger::Error(42);
    Logger::Important(2.5, "[N]");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "[Quorbel]42");
    EXPECT_EQ(log.lines()[1].text, "[N]2.5");
}

TEST_F(LoggerTest, AnIdentitySourceThatLogsWhileAskedDoesNotRecurse) {
    int asked = 0;
    // The source logs while Logger is in the middle of asking it for the id. If that inner line
    // asked for the id as well, the two would call each other without end; asked staying at 1
    // shows that it does not.
    Logger::SetUserIdSource([&] {
        ++asked;
        Logger::Error("identity not ready");
        return std::string("u-1");
    });
    Engine::Log::Capture log;
    Logger::Error("outer");
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(log.lines().size(), 2u);
    // The inner line comes first because the outer one cannot be put together until its id has
    // been returned. It has no id part, while the outer line carries the "u-1" the source gave.
    EXPECT_EQ(log.lines()[0].text, "[Quorbel]identity not ready");
    EXPECT_EQ(log.lines()[1].text, "[Quorbel][u-1]outer");
}

class OfflineDataTest : public EngineTest {
protected:
    // This override replaces the engine fixture's teardown, so that one must be called by hand.
    // Clearing the source first keeps a test's id out of anything logged while the engine shuts
    // down.
    void TearDown() override {
        Logger::SetUserIdSource({});
        EngineTest::TearDown();
    }
};

TEST_F(OfflineDataTest, BooleansAreOneAndZero) {
    // The value 2 is written as a plain integer to get past SetBool. It reads as false even with a
    // default of true, so the default stands in for a missing key and not for an odd value.
    Engine::Prefs::SetInt("two", 2);
    Engine::Prefs::SetInt("one", 1);
    EXPECT_FALSE(OfflineData::GetBool("two", true));
    EXPECT_TRUE(OfflineData::GetBool("one"));
    EXPECT_TRUE(OfflineData::GetBool("absent", true));
    EXPECT_FALSE(OfflineData::GetBool("absent", false));
    OfflineData::SetBool("flag", true);
    // The default of -1 is neither stored form of a boolean, so a write that did not happen cannot
    // pass for a 0 or a 1.
    EXPECT_EQ(Engine::Prefs::GetInt("flag", -1), 1);
    OfflineData::SetBool("flag", false);
    EXPECT_EQ(Engine::Prefs::GetInt("flag", -1), 0);
    EXPECT_TRUE(OfflineData::ContainsKey("flag"));
    OfflineData::ClearKey("flag");
    EXPECT_FALSE(OfflineData::ContainsKey("flag"));
}

TEST_F(OfflineDataTest, ValuesRoundTripAndAbsentKeysGiveTheDefault) {
    OfflineData::SetInt("i", -7);
    OfflineData::SetFloat("f", 0.25f);
    OfflineData::SetString("s", "héllo");
    EXPECT_EQ(OfflineData::GetInt("i"), -7);
    EXPECT_FLOAT_EQ(OfflineData::GetFloat("f"), 0.25f);
    EXPECT_EQ(OfflineData::GetString("s"), "héllo");
    EXPECT_EQ(OfflineData::GetInt("none", 5), 5);
    EXPECT_FLOAT_EQ(OfflineData::GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(OfflineData::GetString("none", "d"), "d");
    // The values are saved before the runtime is replaced, so the reads that follow show that they
    // outlive the engine that wrote them.
    Engine::Prefs::Save();
    RestartRuntime();
    EXPECT_EQ(OfflineData::GetInt("i"), -7);
    EXPECT_EQ(OfflineData::GetString("s"), "héllo");
}

TEST_F(OfflineDataTest, AnEmptyKeyIsRefusedWithAnErrorLineAndReadsGiveTheDefault) {
    struct Case {
        // Holding the setter as a function lets one loop check four calls with different value
        // types.
        std::function<void()> set;
        const char* line;
    };
    const Case cases[] = {
        {[] { OfflineData::SetString("", "x"); }, "[Quorbel]QuorbelOfflineData - SetString: Key can't null"},
        {[] { OfflineData::SetFloat("", 1.0f); }, "[Quorbel]QuorbelOfflineData - SetFloat: Key can't null"},
        {[] { OfflineData::SetInt("", 3); }, "[Quorbel]QuorbelOfflineData - SetInt: Key can't null"},
        {[] { OfflineData::SetBool("", true); }, "[Quorbel]QuorbelOfflineData - SetBool: Key can't null"},
    };
    for (const Case& c : cases) {
        Engine::Log::Capture log;
        c.set();
        // The store is asked directly, past OfflineData, to show that the refused value was not
        // written under the empty key.
        EXPECT_FALSE(Engine::Prefs::HasKey("")) << c.line;
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.lines()[0].text, c.line);
        EXPECT_EQ(log.lines()[0].level, LogLevel::ERROR);
    }
    // Reading with an empty key hands back the caller's default, here 9, just as an absent key
    // does.
    EXPECT_EQ(OfflineData::GetInt("", 9), 9);
    EXPECT_TRUE(OfflineData::GetBool("", true));
    EXPECT_EQ(OfflineData::GetString("", "d"), "d");

    // The guard's message goes through Logger like other lines, so once an id is known it appears
    // between the tag and the text.
    Logger::SetUserIdSource([] { return std::string("u-9"); });
    Engine::Log::Capture log;
    OfflineData::SetString("", "x");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "[Quorbel][u-9]QuorbelOfflineData - SetString: Key can't null");
}

}  // namespace
