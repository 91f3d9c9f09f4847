#pragma once
// Record files: small private data files holding one record graph in a self-describing binary form.
//
// The encoding is CBOR of a two-member map {"type": <record type name>, "fields": <the record's fields, in
// declaration order>}. Writing goes through a temporary file that replaces the target in one rename, so a
// crash mid-write leaves either the old file or the new one, never a mix.
//
// A record file is at most MAX_BYTES long. Record files keep small private state (a configuration, a queue of
// a few thousand short entries); the largest written today, a full queue of 3,000 tracking events, takes
// about 0.5 MB. 4 MiB leaves room for eight times that while bounding what a damaged, hostile or endless file
// can make a reader load and decode (decoding needs several times the file's size in memory). Readers treat
// longer bytes as damaged, and Encode refuses to produce them, so no writer leaves a file that its reader
// refuses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine::RecordFile {

// Raised when bytes are not a record file, or hold a record of another type than the one asked for.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr std::size_t MAX_BYTES = std::size_t{4} << 20;

// Encodes the record as bytes. `fields` must be a JSON object. Throws RecordError when the encoding would be
// longer than MAX_BYTES.
std::vector<std::uint8_t> Encode(std::string_view typeName, const nlohmann::ordered_json& fields);
// The same without raising: false, and `out` left empty, when the encoding would be longer than MAX_BYTES.
bool TryEncode(std::string_view typeName, const nlohmann::ordered_json& fields,
               std::vector<std::uint8_t>& out);

// Decodes bytes and returns the record's fields. Throws RecordError when the bytes are damaged or longer than
// MAX_BYTES, or the stored type name differs from `expectedType` (an empty `expectedType` accepts any type).
nlohmann::ordered_json Decode(std::span<const std::uint8_t> bytes, std::string_view expectedType);

// The type name stored in the bytes; throws RecordError when they are not a record file.
std::string TypeName(std::span<const std::uint8_t> bytes);

// Writes `bytes` to `path` by atomic replace. Creates missing parent folders. On failure returns false and,
// when `error` is given, stores the reason there; the previous file stays untouched.
bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Whole file as bytes, or nothing when it does not exist, is no regular file, is longer than `maxBytes` or
// cannot be read (`error`, when given, then says why; it stays empty for a missing file).
std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::size_t maxBytes = MAX_BYTES,
                                                 std::string* error = nullptr);

// A record file's bytes for Decode: ReadAll with the record file's cap.
std::optional<std::vector<std::uint8_t>> ReadRecord(const std::string& path, std::string* error = nullptr);

}  // namespace Engine::RecordFile
