#pragma once
// JSON and CBOR decoding with a bound on nesting. The library's CBOR reader recurses once per level, and
// copying or printing a parsed value recurses too, so a file of a few hundred kilobytes of nested openers
// would overflow the stack. Every file and answer the game reads from disk or the network goes through these;
// a deeper document fails like any other damaged one, with nlohmann::json::parse_error.
#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine::JsonDepth {

// Far above what any record, preference file, configuration or answer nests (a handful of levels).
constexpr int MAX_DEPTH = 128;

nlohmann::json Parse(std::string_view text, int maxDepth = MAX_DEPTH);
nlohmann::ordered_json ParseOrdered(std::string_view text, int maxDepth = MAX_DEPTH);
nlohmann::ordered_json FromCbor(std::span<const std::uint8_t> bytes, int maxDepth = MAX_DEPTH);

}  // namespace Engine::JsonDepth
