#pragma once
// The preference file's format: one JSON object of key → {"i": 32-bit int} | {"f": float} | {"s": text}, and
// for text that is not UTF-8 (which JSON cannot carry) {"x": hex of its bytes}. A key that is not UTF-8, or
// that starts with NUL, is written as NUL, 'x' and the hex of its bytes. Any bytes thus come back as stored.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Engine::PrefsFile {

using Entry = std::variant<int32_t, float, std::string>;
using Values = std::map<std::string, Entry>;

// Reads a whole file into `out` (entries of an unknown form are skipped). Throws std::exception when the text
// is not such a file.
void Parse(const std::string& text, Values& out);
// The entries of a damaged file that still read: every `"key": {...}` whose key and entry parse, wherever it
// stands.
void Salvage(const std::string& text, Values& out);
// The file's text for `values`.
std::string Format(const Values& values);

}  // namespace Engine::PrefsFile
