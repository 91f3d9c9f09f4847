#pragma once
// The remote configuration record: level list, ad pacing and a few switches, delivered by the backend,
// saved as "save.bin" and shipped as the default "Config/data.bin".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/ads_frequency_def.h"

namespace Quorbel {

struct GameConfig {
    static constexpr const char* TYPE_NAME = "Quorbel.GameConfig";

    std::string cfgId = "localConfig";
    int pushNotificationMinLevel = 15;
    std::string debugCode;
    int reviewLevel = 5;
    bool showCrossPromote = false;
    std::vector<std::string> levelsData;
    // Shared so that the ad layer can keep the very object it was given while the record is copied around.
    std::shared_ptr<AdsFrequencyDef> adsFrequencyDef = std::make_shared<AdsFrequencyDef>();

    template <class V>
    void VisitFields(V& v) {
        v("cfgId", cfgId);
        v("pushNotificationMinLevel", pushNotificationMinLevel);
        v("debugCode", debugCode);
        v("reviewLevel", reviewLevel);
        v("showCrossPromote", showCrossPromote);
        v("levelsData", levelsData);
        if (!adsFrequencyDef) adsFrequencyDef = std::make_shared<AdsFrequencyDef>();
        v("adsFrequencyDef", *adsFrequencyDef);
    }
};

// The configuration's compact JSON text.
std::string GameConfigToJson(const GameConfig& config);
// Parses a configuration from JSON text; throws std::runtime_error on text that is not one.
GameConfig GameConfigFromJson(std::string_view text);
// The configuration as record-file bytes, and back (the decoder throws on damaged or foreign bytes).
std::vector<std::uint8_t> EncodeGameConfigRecord(const GameConfig& config);
GameConfig DecodeGameConfigRecord(const std::vector<std::uint8_t>& bytes);

}  // namespace Quorbel
