// game.bin: any bytes load (what can be read is kept), and the loaded set is saved and loaded back unchanged.
#include <filesystem>
#include <fstream>

#include "flow/game_application.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Runtime();
    GameApplication* app = GameApplication::Instance();
    const std::string path = GameApplication::SaveFilePath();
    std::filesystem::remove(path + ".damaged");  // where the last input that was no save went
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    app->LoadData();
    const std::set<GameApplication::LevelHash> loaded = app->SavedLevelHashes();
    app->SaveData();
    app->LoadData();
    Fuzz::Require(app->SavedLevelHashes() == loaded, "a saved set loads back the same");
    app->GenerateLevelList({"PullThePin_1", "PullThePin_2"});
    return 0;
}
