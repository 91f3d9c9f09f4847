#pragma once
// The coins of a win travel with the win, so that no kill keeps one without the other.
//
// A win is recorded in game.bin at once, but the result screen pays its coins only when the player moves on.
// So the win's coins are first held in the preference store ("WIN_COINS", written to disk before game.bin
// is, see GameApplication::SaveData), then paid into the balance by the result screen, which writes the store
// at once. At the next start, what a killed run left is settled against game.bin: coins held for a win that
// game.bin holds are paid, coins paid for a win that never reached game.bin (a disk that stayed full) are
// taken back. Either way the balance ends as if the run had been left both or neither of that win's effects.
//
// The record is a list, newest last, of "WIN OWED PAID" entries separated by ';': the win's key (the hex
// digest of its level name), the coins still owed and the coins already paid.
#include <functional>
#include <string>

class WinCoins {
public:
    static constexpr const char* KEY = "WIN_COINS";
    // Coins a won level pays before any multiplier.
    static constexpr int WIN_MONEY = 100;

    // At a win, before game.bin records it: `coins` are owed for the win `win`.
    static void Hold(const std::string& win, int coins);
    // The result screen pays `coins` for the win held last; `winSaved` tells whether game.bin already holds
    // it (then the record is done with). Writes the store at once.
    static void Pay(int coins, bool winSaved);
    // At start, once game.bin is read: settles every entry by whether game.bin holds its win. Returns the
    // change of the balance.
    static int Settle(const std::function<bool(const std::string& win)>& isSaved);
};
