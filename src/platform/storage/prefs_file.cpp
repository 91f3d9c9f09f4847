#include "platform/storage/prefs_file.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/storage/json_depth.h"

namespace Engine::PrefsFile {

namespace {

// Text that JSON can carry as it is: well-formed UTF-8 (the table of the Unicode standard, which is also
// what the JSON writer accepts). Anything else is stored as hex so that every byte comes back.
bool IsUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else
            return false;
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return false;
        for (size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

std::string ToHex(const std::string& bytes) {
    static const char* HEX = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += HEX[c >> 4];
        out += HEX[c & 15];
    }
    return out;
}
bool FromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int h = digit(hex[i]), l = digit(hex[i + 1]);
        if (h < 0 || l < 0) return false;
        out += static_cast<char>(h * 16 + l);
    }
    return true;
}

// A key that is not UTF-8 is written as "\u0000x" + hex; so is one that itself starts with NUL, so that
// reading back is never ambiguous.
constexpr char HEX_KEY_MARK[] = {'\0', 'x'};
std::string FileKey(const std::string& key) {
    if (IsUtf8(key) && (key.empty() || key[0] != '\0')) return key;
    return std::string(HEX_KEY_MARK, 2) + ToHex(key);
}
bool StoreKey(const std::string& fileKey, std::string& key) {
    if (fileKey.empty() || fileKey[0] != '\0') {
        key = fileKey;
        return true;
    }
    return fileKey.size() >= 2 && fileKey[1] == 'x' && FromHex(fileKey.substr(2), key);
}

// One entry of the file: {"i": int} | {"f": number} | {"s": text} | {"x": hex of bytes}.
bool ReadEntry(const nlohmann::json& v, Entry& out) {
    if (!v.is_object() || v.size() != 1) return false;
    auto it = v.begin();
    const std::string& type = it.key();
    const nlohmann::json& x = it.value();
    if (type == "i" && x.is_number_integer()) {
        if (x.is_number_unsigned() ? x.get<uint64_t>() > INT32_MAX
                                   : (x.get<int64_t>() < INT32_MIN || x.get<int64_t>() > INT32_MAX))
            return false;
        out = static_cast<int32_t>(x.get<int64_t>());
    } else if (type == "f" && x.is_number()) {
        double d = x.get<double>();
        if (!(std::fabs(d) <= FLT_MAX)) return false;  // a float cannot hold it
        out = static_cast<float>(d);
    } else if (type == "s" && x.is_string()) {
        out = x.get<std::string>();
    } else if (type == "x" && x.is_string()) {
        std::string bytes;
        if (!FromHex(x.get_ref<const std::string&>(), bytes)) return false;
        out = std::move(bytes);
    } else {
        return false;
    }
    return true;
}

// Where a string literal that opens at text[at] ('"') ends (one past its closing quote), or npos.
size_t EndOfString(const std::string& text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
        else if (static_cast<unsigned char>(text[i]) < 0x20)
            return std::string::npos;  // a raw control character never sits in a string
    }
    return std::string::npos;
}
size_t SkipSpace(const std::string& text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
        ++at;
    return at;
}

// Entries are flat, so an entry's object ends at its first closing brace outside a string.
}  // namespace

void Salvage(const std::string& text, Values& values) {
    size_t at = 0;
    while ((at = text.find('"', at)) != std::string::npos) {
        size_t keyEnd = EndOfString(text, at);
        if (keyEnd == std::string::npos) return;
        size_t colon = SkipSpace(text, keyEnd);
        size_t open =
            colon < text.size() && text[colon] == ':' ? SkipSpace(text, colon + 1) : std::string::npos;
        if (open == std::string::npos || open >= text.size() || text[open] != '{') {
            ++at;
            continue;
        }
        size_t close = std::string::npos;
        for (size_t i = open + 1; i < text.size() && close == std::string::npos; ++i) {
            if (text[i] == '"') {
                i = EndOfString(text, i);
                if (i == std::string::npos) break;
                --i;
            } else if (text[i] == '{') {
                break;
            } else if (text[i] == '}') {
                close = i;
            }
        }
        if (close == std::string::npos) {
            ++at;
            continue;
        }
        try {
            nlohmann::json key = JsonDepth::Parse(std::string_view(text).substr(at, keyEnd - at));
            nlohmann::json entry = JsonDepth::Parse(std::string_view(text).substr(open, close + 1 - open));
            std::string name;
            Entry value;
            if (key.is_string() && StoreKey(key.get_ref<const std::string&>(), name) &&
                ReadEntry(entry, value)) {
                values[name] = std::move(value);
                at = close + 1;
                continue;
            }
        } catch (const std::exception&) {
        }
        ++at;
    }
}

void Parse(const std::string& text, Values& out) {
    auto j = JsonDepth::Parse(text);
    if (!j.is_object()) throw std::runtime_error("not an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string key;
        Entry value;
        if (StoreKey(it.key(), key) && ReadEntry(it.value(), value)) out[key] = std::move(value);
    }
}

std::string Format(const Values& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) {
        nlohmann::json& entry = j[FileKey(k)];
        if (auto* i = std::get_if<int32_t>(&v))
            entry = {{"i", *i}};
        else if (auto* f = std::get_if<float>(&v))
            entry = {{"f", *f}};
        else if (const std::string& s = std::get<std::string>(v); IsUtf8(s))
            entry = {{"s", s}};
        else
            entry = {{"x", ToHex(s)}};
    }
    return j.dump(1);
}

}  // namespace Engine::PrefsFile
