// The preference file: any bytes read as a store (a damaged file is kept aside and what parses recovered),
// and what the store then holds is written and read back unchanged.
#include <fstream>

#include "fuzz_support.h"
#include "platform/storage/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Runtime();
    const std::string path = (Fuzz::DataDir() / "prefs.json").string();
    std::filesystem::remove(path + ".damaged");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    Engine::Prefs::Reload();
    // Whatever bytes the input carries also go in as a key and as a text.
    const std::string bytes = Fuzz::Text(data, std::min<size_t>(size, 64));
    Engine::Prefs::SetString("fuzz.text:" + bytes, bytes);
    Engine::Prefs::SetInt("fuzz.count", static_cast<int32_t>(size));
    Engine::Prefs::Save();
    Engine::Prefs::Reload();
    Fuzz::Require(Engine::Prefs::GetString("fuzz.text:" + bytes, "<none>") == bytes, "any bytes come back");
    Fuzz::Require(Engine::Prefs::GetInt("fuzz.count", -1) == static_cast<int32_t>(size),
                  "the int comes back");
    return 0;
}
