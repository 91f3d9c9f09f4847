// A win's coins and the win itself: held coins reach the preference file before game.bin records the win,
// and whatever a killed run left is settled at the next start so that the balance holds both of the win's
// effects or neither. A "kill" here is a run that ends without its quit-time saves: the files are read as
// they were on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/meta_controller.h"
#include "economy/win_coins.h"
#include "flow/game_application.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/prefs.h"

namespace {

class WinCoinsTest : public EngineTest {
protected:
    // The balance and held record as prefs.json holds them on disk now.
    std::pair<int, std::string> OnDisk() {
        std::string text;
        Engine::ReadWholeFile(Engine::Prefs::FilePath(), text);
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_object()) return {-1, ""};
        auto entry = [&](const char* key, const char* type) {
            return j.contains(key) && j[key].is_object() && j[key].contains(type) ? j[key][type]
                                                                                  : nlohmann::json();
        };
        auto money = entry(MetaController::SAVE_MONEY, "i");
        auto held = entry(WinCoins::KEY, "s");
        return {money.is_number() ? money.get<int>() : 0, held.is_string() ? held.get<std::string>() : ""};
    }
};

TEST_F(WinCoinsTest, TheHeldCoinsAreOnDiskBeforeTheWinIsAndAreSettledByIt) {
    Engine::Prefs::SetInt(MetaController::SAVE_MONEY, 1000);
    auto* app = GameApplication::Instance();
    app->LoadData();
    app->GenerateLevelList({"Level_1", "Level_2"});
    app->BeginLevel();
    const std::string win = GameApplication::LevelHash::Of("Level_1").Hex();
    WinCoins::Hold(win, WinCoins::WIN_MONEY);
    app->NextLevel();
    // game.bin now holds the win, and prefs.json already held the coins owed for it.
    ASSERT_TRUE(app->IsSavedKey(win));
    EXPECT_EQ(OnDisk(), std::make_pair(1000, win + " 100 0"));

    // Killed before the result screen paid: the next start pays the held coins, once.
    Engine::Prefs::Reload();  // what the disk holds, as a new process would read it
    EXPECT_EQ(WinCoins::Settle([&](const std::string& w) { return app->IsSavedKey(w); }), 100);
    EXPECT_EQ(OnDisk(), std::make_pair(1100, std::string()));
    EXPECT_EQ(WinCoins::Settle([&](const std::string& w) { return app->IsSavedKey(w); }), 0);
}

TEST_F(WinCoinsTest, EveryWayARunCanEndLeavesBothEffectsOrNeither) {
    struct Case {
        const char* what;
        int paid;            // what the result screen paid before the run ended (0: nothing)
        bool savedAtPayout;  // game.bin already held the win when it paid
        bool saveOnDisk;     // game.bin holds the win when the run ends
        int balance;         // after the next start
    } cases[] = {
        {"held, the save never written", 0, false, false, 1000},
        {"held, the save written", 0, false, true, 1100},
        {"paid tripled after the save was written", 300, true, true, 1300},
        {"paid while the save was failing, and it never got written", 100, false, false, 1000},
        {"paid tripled while the save was failing, which then got written", 300, false, true, 1300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Prefs::DeleteAll();
        Engine::Prefs::SetInt(MetaController::SAVE_MONEY, 1000);
        WinCoins::Hold("aa", 100);
        if (c.paid) WinCoins::Pay(c.paid, c.savedAtPayout);
        Engine::Prefs::Save();
        Engine::Prefs::Reload();
        WinCoins::Settle([&](const std::string& w) { return c.saveOnDisk && w == "aa"; });
        EXPECT_EQ(Engine::Prefs::GetInt(MetaController::SAVE_MONEY), c.balance);
        EXPECT_FALSE(Engine::Prefs::HasKey(WinCoins::KEY));
    }
}

}  // namespace
