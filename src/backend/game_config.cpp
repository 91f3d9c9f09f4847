/*
 * Converts the configuration to and from JSON text and record-file bytes. Both forms go through
 * GameConfig::VisitFields, so a field added there appears in both.
 */
#include "backend/game_config.h"

#include "backend/json_record.h"
#include "platform/storage/record_file.h"

namespace Quorbel {

std::string GameConfigToJson(const GameConfig& config) {
    return Json::ToJsonText(config);
}

GameConfig GameConfigFromJson(std::string_view text) {
    return Json::FromJsonText<GameConfig>(text);
}

std::vector<std::uint8_t> EncodeGameConfigRecord(const GameConfig& config) {
    return Engine::RecordFile::Encode(GameConfig::TYPE_NAME, Json::ToJson(config));
}

GameConfig DecodeGameConfigRecord(const std::vector<std::uint8_t>& bytes) {
    // Decoding passes the same type name that encoding wrote.
    return Json::FromJson<GameConfig>(Engine::RecordFile::Decode(bytes, GameConfig::TYPE_NAME));
}

}  // namespace Quorbel
