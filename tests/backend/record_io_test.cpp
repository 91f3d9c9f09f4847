// Record files, JSON forms of the kit's records, and the digest helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/backend_records.h"
#include "backend/game_config.h"
#include "backend/record_io.h"
#include "platform/engine/log.h"

using namespace Quorbel;
using Engine::RecordFile::RecordError;
namespace fs = std::filesystem;

namespace {
// The process number and the test name make the folder unique, so test processes running side by
// side do not share files, and leftovers of an earlier run are removed first. It works only inside
// a running test, because current_test_info is null elsewhere. The caller removes the folder at
// the end.
fs::path TempDir() {
    auto dir = fs::temp_directory_path() / ("quartet_rec_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
}  // namespace

TEST(RecordIo, JsonBodiesKeepDeclarationOrderWithoutWhitespace) {
    SDK::AuthenInfo a;
    // Two fields are set and the whole text is compared, so unset fields must still be written as
    // empty texts, and the quote inside qbUid must come out escaped.
    a.advertisingId = "ad";
    a.qbUid = "q\"1";
    EXPECT_EQ(Json::ToJsonText(a),
              R"({"advertisingId":"ad","developerDeviceId":"","bundleId":"","platform":"","country":"",)"
              R"("device":"","osVersion":"","qbUid":"q\"1","socialId":""})");
    SDK::RemoteConfigRequestInfo r{"com.x", "", "Android", 104};
    EXPECT_EQ(Json::ToJsonText(r),
              R"({"bundleId":"com.x","qbUid":"","platform":"Android","buildNumber":104})");
    // An untouched configuration pins the default of every field written, so changing a default in
    // the record means changing this text as well.
    GameConfig def;
    EXPECT_EQ(
        GameConfigToJson(def),
        R"({"cfgId":"localConfig","pushNotificationMinLevel":15,"debugCode":"","reviewLevel":5,)"
        R"("showCrossPromote":false,"levelsData":[],"adsFrequencyDef":{"DelayLoadBanner":5,"DelayLoadRV":5,)"
        R"("DelayLoadInt":30,"Interstitial":90,"RetryTime":10,"WaitingTime":10,"NumOfRetry":3}})");
}

TEST(RecordIo, ReadingLeavesAbsentKeysAtDefaultsIgnoresUnknownOnesAndRejectsWrongKinds) {
    GameConfig c =
        GameConfigFromJson(R"({"cfgId":"only-id","unknown":[1,2],"adsFrequencyDef":{"Interstitial":0}})");
    EXPECT_EQ(c.cfgId, "only-id");
    EXPECT_EQ(c.reviewLevel, 5);
    // A zero that is present in the text is kept and not taken for an absent key, while its
    // neighbour NumOfRetry, which the text leaves out, keeps its default of 3. Nested objects are
    // thus merged member by member.
    EXPECT_EQ(c.adsFrequencyDef->Interstitial, 0);
    EXPECT_EQ(c.adsFrequencyDef->NumOfRetry, 3);
    // In order: no text, a list where an object belongs, a number for a text, a text for a list,
    // an object cut off after its key, and a bare word.
    for (const char* bad : {"", "[]", "{\"cfgId\":5}", "{\"levelsData\":\"x\"}", "{\"cfgId\":", "nope"}) {
        EXPECT_THROW(GameConfigFromJson(bad), std::runtime_error) << bad;
    }
    // Numbers the field cannot hold are refused rather than converted into something else.
    for (const char* huge :
         {R"({"reviewLevel":1e300})", R"({"reviewLevel":4294967386})", R"({"reviewLevel":-2147483649})",
          R"({"adsFrequencyDef":{"Interstitial":9.3e122}})", R"({"reviewLevel":-1e999})"}) {
        // Plain narrowing would hide such values: 4294967386 is 2^32 + 90 and would wrap to a
        // believable 90. -2147483649 is one below the lowest 32-bit value, and -1e999 does not
        // even fit a double.
        EXPECT_THROW(GameConfigFromJson(huge), std::runtime_error) << huge;
    }
    // A fraction is accepted and cut off, not rounded, so 7.9 gives 7.
    EXPECT_EQ(GameConfigFromJson(R"({"reviewLevel":7.9})").reviewLevel, 7);
    EXPECT_EQ(GameConfigFromJson(R"({"reviewLevel":-2147483648})").reviewLevel, INT32_MIN);
    // 1e19 lies above the largest signed 64-bit value, about 9.22e18. The millisecond time below
    // needs more than 32 bits and must come back exact.
    EXPECT_THROW(Json::FromJsonText<SDK::TrackingEvent>(R"({"timeInMs":1e19})"), Json::JsonError);
    EXPECT_EQ(Json::FromJsonText<SDK::TrackingEvent>(R"({"timeInMs":1700000000123})").timeInMs,
              1700000000123);
}

TEST(RecordIo, SavedRecordLoadsBackAndAShorterSaveOverALongerFileWins) {
    auto dir = TempDir();
    // Fifty rows are saved first and one row afterwards. If the second save wrote over the start
    // of the old file without shortening it, old bytes would follow the new record.
    std::vector<SDK::TrackingEvent> longer(50, SDK::TrackingEvent{"e", "v", 1, "id", "cfg", "1.0-1", "3"});
    ASSERT_TRUE(SaveFile(longer, "tracking.bin", dir.string()));
    std::vector<SDK::TrackingEvent> shorter = {{"only", "", 42, "s", "c", "a", ""}};
    ASSERT_TRUE(SaveFile(shorter, "tracking.bin", dir.string()));
    auto back = LoadFileFullPath<std::vector<SDK::TrackingEvent>>((dir / "tracking.bin").string());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].eventName, "only");
    EXPECT_EQ(back[0].timeInMs, 42);
    // No temporary file is left beside the record.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(RecordIo, DamagedMissingOrForeignRecordFilesRaiseToTheCaller) {
    auto dir = TempDir();
    GameConfig c;
    c.cfgId = "abc";
    ASSERT_TRUE(SaveFile(c, "save.bin", dir.string()));
    auto path = (dir / "save.bin").string();
    EXPECT_EQ(LoadFileFullPath<GameConfig>(path).cfgId, "abc");
    // The file is intact but holds another type of record, so the type asked for has to be
    // compared with the one stored.
    EXPECT_THROW(LoadFileFullPath<std::vector<SDK::TrackingEvent>>(path), RecordError);
    EXPECT_THROW(LoadFileFullPath<GameConfig>((dir / "missing.bin").string()), RecordError);

    auto bytes = *Engine::RecordFile::ReadAll(path);
    // The cuts leave nothing, one byte, half the record, and all but the last byte; a single lost
    // byte is enough for refusal.
    for (size_t cut : {size_t(0), size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        std::vector<std::uint8_t> damaged(bytes.begin(), bytes.begin() + cut);
        EXPECT_THROW(ConvertByteArrayToSerializeObject<GameConfig>(damaged), RecordError) << cut;
    }
    std::ofstream(dir / "text.bin") << "{\"cfgId\":\"json is not a record\"}";
    EXPECT_THROW(LoadFileFullPath<GameConfig>((dir / "text.bin").string()), RecordError);
    // A save into a folder that cannot be made fails and reports it.
    std::ofstream(dir / "plainfile") << "x";
    // The parent is a regular file, so no folder can be created below it. SaveFile answers with
    // false here, whereas the loading functions throw.
    EXPECT_FALSE(SaveFile(c, "save.bin", (dir / "plainfile" / "sub").string()));
    fs::remove_all(dir);
}

TEST(RecordIo, DeeplyNestedFilesAndTextsAreDamagedNotACrash) {
    // 200,000 bytes of 0x81 (an array holding an array ...) overflowed the stack of the decoder before.
    std::vector<std::uint8_t> arrays(200000, 0x81);
    std::vector<std::uint8_t> maps;
    // Each pass adds two bytes for one more level, so this input is as long as the array one,
    // 200,000 bytes, but 100,000 levels deep.
    for (int i = 0; i < 100000; ++i) maps.insert(maps.end(), {0xA1, 0x60});  // {"": {"": ...
    for (const auto* bytes : {&arrays, &maps}) {
        EXPECT_THROW(ConvertByteArrayToSerializeObject<GameConfig>(*bytes), RecordError);
        EXPECT_THROW(ConvertByteArrayToSerializeObject<std::vector<SDK::TrackingEvent>>(*bytes), RecordError);
    }
    // The same depth as JSON text, with the brackets balanced, so it is the nesting that has to be
    // refused and not a missing end.
    std::string deepText = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_THROW(GameConfigFromJson(deepText), std::runtime_error);
    EXPECT_THROW(JsonHelper::getJsonArray<SDK::TrackingEvent>(deepText), Json::JsonError);
    // A record carrying a nested but reasonable unknown member still reads.
    nlohmann::ordered_json nested = 1;
    // Sixty levels must still pass, so the depth limit cannot be set lower than this without
    // rejecting records that carry such a member.
    for (int i = 0; i < 60; ++i) nested = nlohmann::ordered_json::array({nested});
    nlohmann::ordered_json fields = nlohmann::ordered_json::parse(GameConfigToJson(GameConfig{}));
    fields["future"] = nested;
    auto bytes = Engine::RecordFile::Encode(GameConfig::TYPE_NAME, fields);
    EXPECT_EQ(ConvertByteArrayToSerializeObject<GameConfig>(bytes).cfgId, "localConfig");
}

TEST(RecordIo, RecordFilesHoldAtMostTheirLimitWrittenAndRead) {
    using Engine::RecordFile::MAX_BYTES;
    auto dir = TempDir();
    const auto path = (dir / "save.bin").string();
    // A configuration whose file is exactly the limit long: written and read back.
    GameConfig c;
    // The length is measured while debugCode is still empty; the padding below is worked out from
    // it.
    const size_t base = Engine::RecordFile::Encode(GameConfig::TYPE_NAME, Json::ToJson(c)).size();
    // The file gains the text itself plus four bytes of longer head: base + 4 + (MAX_BYTES - base
    // - 4) = MAX_BYTES. The assertion that follows confirms the sum, which depends on the text
    // being long enough to need the five-byte head.
    c.debugCode.assign(MAX_BYTES - base - 4, 'q');  // an empty text's one-byte head grows to five
    ASSERT_EQ(Engine::RecordFile::Encode(GameConfig::TYPE_NAME, Json::ToJson(c)).size(), MAX_BYTES);
    ASSERT_TRUE(SaveFile(c, "save.bin", dir.string()));
    EXPECT_EQ(LoadFileFullPath<GameConfig>(path).debugCode.size(), c.debugCode.size());
    {
        // One byte more is refused by the writer, which reports it and leaves the file as it was.
        Engine::Log::Capture log;
        GameConfig longer = c;
        longer.debugCode += 'q';
        // Encode throws for the oversized record, while SaveFile turns the same failure into one
        // logged error and a false result.
        EXPECT_THROW(Engine::RecordFile::Encode(GameConfig::TYPE_NAME, Json::ToJson(longer)), RecordError);
        EXPECT_FALSE(SaveFile(longer, "save.bin", dir.string()));
        EXPECT_EQ(log.Count("[Exception Catched]", Engine::LogLevel::ERROR), 1);
        EXPECT_EQ(log.Count("longer than the " + std::to_string(MAX_BYTES) + " bytes"), 1);
        // Loading the old length shows that the refused save did not touch the existing file.
        EXPECT_EQ(LoadFileFullPath<GameConfig>(path).debugCode.size(), c.debugCode.size());
    }

    // Readers: a well-formed record beyond the limit, an endless file, a file cut short and one nested too
    // deep are all damaged files that name themselves; none is read past the limit.
    nlohmann::ordered_json tooLong = {{"type", GameConfig::TYPE_NAME}, {"fields", Json::ToJson(c)}};
    // This record is put together by hand, since Encode refuses to produce anything beyond the
    // limit.
    tooLong["fields"]["debugCode"] = std::string(MAX_BYTES, 'q');
    const std::vector<std::uint8_t> tooLongBytes = nlohmann::ordered_json::to_cbor(tooLong);
    EXPECT_THROW(ConvertByteArrayToSerializeObject<GameConfig>(tooLongBytes), RecordError);
    // The good file has to be read before the loop below, whose cases overwrite the same path.
    const auto whole = *Engine::RecordFile::ReadAll(path);
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::uint8_t> bytes;  // written to `file` unless empty
        const char* reason;
    };
    const Case cases[] = {
        {"a record beyond the limit", path, tooLongBytes, "longer than"},
        {"an endless file", "/dev/zero", {}, "not a regular file"},
        {"a file cut short", path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 2),
         "damaged record file"},
        {"arrays nested 200000 deep", path, std::vector<std::uint8_t>(200000, 0x81), "damaged record file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The device case has no bytes and is only read. The other cases replace the whole file,
        // so none depends on what the one before it left.
        if (!k.bytes.empty())
            std::ofstream(k.file, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(k.bytes.data()),
                       static_cast<std::streamsize>(k.bytes.size()));
        // Each file is loaded as a list and as a single record, and the reason must be the same
        // for both.
        for (int asList = 0; asList < 2; ++asList) {
            try {
                if (asList)
                    LoadFileFullPath<std::vector<SDK::TrackingEvent>>(k.file);
                else
                    LoadFileFullPath<GameConfig>(k.file);
                // Reached only when a load returns without throwing.
                ADD_FAILURE() << "read as a record";
            } catch (const RecordError& e) {
                const std::string why = e.what();
                // Searching backwards from position 0 can match only at the very start, so the
                // message has to begin with the file's path.
                EXPECT_EQ(why.rfind(k.file + ": ", 0), 0u) << why;
                EXPECT_NE(why.find(k.reason), std::string::npos) << why;
            }
        }
    }
    // ReadRecord reports the failure through its result, without an exception.
    EXPECT_FALSE(Engine::RecordFile::ReadRecord("/dev/zero"));
    fs::remove_all(dir);
}

TEST(RecordIo, ShippedDefaultConfigurationIsTheRecordOfItsJsonSource) {
    std::string streaming = std::string(QUARTET_SOURCE_DIR) + "/assets/StreamingAssets/";
    auto shipped = LoadFileFullPath<GameConfig>(streaming + "Config/data.bin");
    GameConfig source = GameConfigFromJson(Utils::LoadTextFile(streaming + "Config/data.json"));
    // Both sides are turned into JSON text, so a difference in any written field shows. After an
    // edit to data.json the binary record has to be made again, or this fails.
    EXPECT_EQ(GameConfigToJson(shipped), GameConfigToJson(source));
    // Two equally empty configurations would pass the comparison above, so the shipped one must
    // also name levels.
    EXPECT_FALSE(shipped.levelsData.empty());
    EXPECT_EQ(shipped.cfgId, "localConfig");
}

TEST(RecordIo, JsonHelperArrays) {
    EXPECT_TRUE(JsonHelper::getJsonArray<SDK::CrossPromoResponse>("[]").empty());
    auto two =
        JsonHelper::getJsonArray<SDK::CrossPromoResponse>(R"([{"name":"a","extra":1},{"bundleId":"b"}])");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].name, "a");
    EXPECT_EQ(two[1].bundleId, "b");
    // An object, a text, a list cut short, no text at all, and a list whose element is not an
    // object are each refused; an empty list is fine.
    for (const char* bad : {"{}", "\"x\"", "[1,", "", "[1]"}) {
        EXPECT_THROW(JsonHelper::getJsonArray<SDK::CrossPromoResponse>(bad), Json::JsonError) << bad;
    }
    EXPECT_EQ(JsonHelper::getString(std::vector<SDK::ResponseData>{}), "[]");
    EXPECT_EQ(JsonHelper::getString(std::vector<SDK::ResponseData>{{"m"}}), R"([{"message":"m"}])");
    EXPECT_EQ(JsonHelper::getString(std::vector<SDK::ResponseData>{{"a"}, {"b"}}),
              R"([{"message":"a"},{"message":"b"}])");
}

TEST(RecordIo, Base64AndMd5) {
    // Lengths zero to three cover each padding case: "a" needs two padding characters, "ab" one
    // and "abc" none. The last text has characters of several bytes.
    for (std::string s : {std::string(""), std::string("a"), std::string("ab"), std::string("abc"),
                          std::string("http://127.0.0.1:18461/"), std::string("Ünïcødé ✓ عربي 中文")}) {
        EXPECT_EQ(Utils::DecodeBase64(Utils::EncodeBase64(s)), s);
    }
    EXPECT_EQ(Utils::EncodeBase64("http://127.0.0.1:18461/"), "aHR0cDovLzEyNy4wLjAuMToxODQ2MS8=");
    // Invalid input gives an empty text and no exception, so a caller cannot tell it from an
    // encoded empty text.
    EXPECT_EQ(Utils::DecodeBase64("not base64!"), "");
    EXPECT_EQ(Utils::EncodeMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    auto dir = TempDir();
    std::ofstream(dir / "f.txt", std::ios::binary) << "abc";
    EXPECT_EQ(Utils::GetMD5((dir / "f.txt").string()), Utils::EncodeMd5("abc"));
    // An absent file reads as an empty text here, the same as an empty file would; LoadDataFile
    // keeps the two apart by returning no value.
    EXPECT_EQ(Utils::LoadTextFile((dir / "none").string()), "");
    EXPECT_FALSE(Utils::LoadDataFile((dir / "none").string()).has_value());
    fs::remove_all(dir);
}
