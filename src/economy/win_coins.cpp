/*
 * Keeps a small ledger of win coins as text in the preference store and settles it into the
 * balance. Hold appends an entry, Pay turns owed coins into paid ones or drops the record, and
 * Settle resolves leftovers at the next start. Each call rereads the whole text, so no ledger
 * state lives in memory between calls.
 */
#include "economy/win_coins.h"

#include <sstream>
#include <vector>

#include "base/logger.h"
#include "base/offline_data.h"
#include "economy/meta_controller.h"
#include "platform/storage/prefs.h"

namespace {

struct Entry {
    std::string win;
    int owed = 0;
    int paid = 0;
};

std::vector<Entry> Read() {
    std::vector<Entry> out;
    std::stringstream all(Quorbel::OfflineData::GetString(WinCoins::KEY, ""));
    std::string item;
    while (std::getline(all, item, ';')) {
        std::istringstream in(item);
        Entry e;
        // An entry that does not parse or has a negative amount is skipped; the rest are still
        // read.
        if (in >> e.win >> e.owed >> e.paid && e.owed >= 0 && e.paid >= 0) out.push_back(e);
    }
    return out;
}

void Write(const std::vector<Entry>& entries) {
    if (entries.empty()) {
        if (Quorbel::OfflineData::ContainsKey(WinCoins::KEY)) Quorbel::OfflineData::ClearKey(WinCoins::KEY);
        return;
    }
    std::string text;
    for (const Entry& e : entries) {
        if (!text.empty()) text += ';';
        text += e.win + ' ' + std::to_string(e.owed) + ' ' + std::to_string(e.paid);
    }
    Quorbel::OfflineData::SetString(WinCoins::KEY, text);
}

// Changes the balance through the controller when there is one (its counters follow), else in the store.
void AddToBalance(int delta) {
    if (auto* meta = MetaController::Instance()) {
        meta->SetMoney(meta->Money() + delta);
        return;
    }
    int money = Quorbel::OfflineData::GetInt(MetaController::SAVE_MONEY, 0) + delta;
    Quorbel::OfflineData::SetInt(MetaController::SAVE_MONEY, money < 0 ? 0 : money);
}

}  // namespace

void WinCoins::Hold(const std::string& win, int coins) {
    if (win.empty() || coins <= 0) return;
    std::vector<Entry> entries = Read();
    entries.push_back({win, coins, 0});
    Write(entries);
}

void WinCoins::Pay(int coins, bool winSaved) {
    std::vector<Entry> entries = Read();
    if (winSaved) {
        entries.clear();
    } else {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->owed > 0) {
                it->owed = 0;
                // The amount really paid, which can differ from what was owed after a multiplier;
                // Settle takes back exactly this.
                it->paid = coins;
                break;
            }
    }
    Write(entries);
    AddToBalance(coins);
    Engine::Prefs::Save();
}

int WinCoins::Settle(const std::function<bool(const std::string& win)>& isSaved) {
    std::vector<Entry> entries = Read();
    if (entries.empty()) return 0;
    int delta = 0;
    // A win held at 100 and saved adds 100; one paid 200 and not saved takes 200 away, so both
    // together give -100. Saved and paid, or unsaved and only owed, gives 0.
    for (const Entry& e : entries) delta += isSaved(e.win) ? e.owed : -e.paid;
    Write({});
    if (delta != 0) {
        Quorbel::Logger::Important("The coins of an unfinished win are settled: " + std::to_string(delta));
        AddToBalance(delta);
    }
    Engine::Prefs::Save();
    return delta;
}
