// The configuration JSON (the backend's configuration file and the shipped source of data.bin) and the
// backend's other JSON answers: any text reads into the record or raises, never crashes.
#include "backend/backend_records.h"
#include "backend/game_config.h"
#include "backend/record_io.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    const std::string text = Fuzz::Text(data, size);
    try {
        Quorbel::GameConfig config = Quorbel::GameConfigFromJson(text);
        Quorbel::GameConfig again = Quorbel::GameConfigFromJson(Quorbel::GameConfigToJson(config));
        Fuzz::Require(Quorbel::GameConfigToJson(again) == Quorbel::GameConfigToJson(config),
                      "a read configuration writes and reads back the same");
    } catch (const std::exception&) {
    }
    try {
        Quorbel::Json::FromJsonText<Quorbel::SDK::ResponseData>(text);
    } catch (const std::exception&) {
    }
    try {
        Quorbel::JsonHelper::getJsonArray<Quorbel::SDK::CrossPromoResponse>(text);
    } catch (const std::exception&) {
    }
    return 0;
}
