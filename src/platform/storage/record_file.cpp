/*
 * Packs a record's type name and fields into one CBOR map, unpacks them again, and moves such
 * bytes to and from disk. Decode and TypeName both go through ParseDocument, which checks the
 * size, decodes and verifies the two members, so they can index the result without checking.
 * Encoding does no file work: the caller hands its bytes to WriteAtomic, and bytes from ReadRecord
 * to Decode. Unusable bytes raise RecordError, while file failures return false or nullopt.
 */
#include "platform/storage/record_file.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"

namespace Engine::RecordFile {

using nlohmann::ordered_json;

namespace {
constexpr const char* TYPE_KEY = "type";
constexpr const char* FIELDS_KEY = "fields";

std::string TooLong() {
    return "damaged record file: longer than the " + std::to_string(MAX_BYTES) +
           " bytes a record file may hold";
}

ordered_json ParseDocument(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw RecordError("empty record file");
    // Tested before decoding, so overlong input never costs the memory of a parsed tree.
    if (bytes.size() > MAX_BYTES) throw RecordError(TooLong());
    ordered_json doc;
    try {
        // Nesting beyond the depth bound throws parse_error, so it too leaves here as a
        // RecordError.
        doc = JsonDepth::FromCbor(bytes);
    } catch (const nlohmann::json::exception& e) {
        throw RecordError(std::string("damaged record file: ") + e.what());
    }
    // contains must come before the indexing: operator[] on a mutable object inserts a null member
    // when the key is absent.
    if (!doc.is_object() || !doc.contains(TYPE_KEY) || !doc[TYPE_KEY].is_string() ||
        !doc.contains(FIELDS_KEY)) {
        throw RecordError("not a record file");
    }
    return doc;
}
}  // namespace

bool TryEncode(std::string_view typeName, const ordered_json& fields, std::vector<std::uint8_t>& out) {
    ordered_json doc = ordered_json::object();
    doc[TYPE_KEY] = std::string(typeName);
    doc[FIELDS_KEY] = fields;
    // The length is known only once the whole document is encoded, so the limit is checked
    // afterwards.
    out = ordered_json::to_cbor(doc);
    if (out.size() <= MAX_BYTES) return true;
    out.clear();
    return false;
}

std::vector<std::uint8_t> Encode(std::string_view typeName, const ordered_json& fields) {
    std::vector<std::uint8_t> bytes;
    if (!TryEncode(typeName, fields, bytes))
        throw RecordError("a " + std::string(typeName) + " record is longer than the " +
                          std::to_string(MAX_BYTES) + " bytes a record file may hold");
    return bytes;
}

ordered_json Decode(std::span<const std::uint8_t> bytes, std::string_view expectedType) {
    ordered_json doc = ParseDocument(bytes);
    const std::string& type = doc[TYPE_KEY].get_ref<const std::string&>();
    if (!expectedType.empty() && type != expectedType) {
        throw RecordError("record file holds " + type + ", expected " + std::string(expectedType));
    }
    // The member is an lvalue of a local document; without the move the whole field tree would be
    // copied.
    return std::move(doc[FIELDS_KEY]);
}

std::string TypeName(std::span<const std::uint8_t> bytes) {
    return ParseDocument(bytes)[TYPE_KEY].get<std::string>();
}

bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
    std::error_code ec;
    std::filesystem::path target(path);
    // A bare file name has no parent, and creating an empty path would fail.
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            if (error) *error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    std::string why;
    bool ok = WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &why);
    if (!ok && error) *error = why;
    return ok;
}

std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::size_t maxBytes,
                                                 std::string* error) {
    std::string text, why;
    if (!ReadRegularFile(path, text, maxBytes, why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::optional<std::vector<std::uint8_t>> ReadRecord(const std::string& path, std::string* error) {
    return ReadAll(path, MAX_BYTES, error);
}

}  // namespace Engine::RecordFile
