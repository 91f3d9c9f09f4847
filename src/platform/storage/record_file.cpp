#include "platform/storage/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace Engine::RecordFile {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {
constexpr const char* TYPE_KEY = "type";
constexpr const char* FIELDS_KEY = "fields";

ordered_json ParseDocument(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw RecordError("empty record file");
    ordered_json doc;
    try {
        doc = ordered_json::from_cbor(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        throw RecordError(std::string("damaged record file: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains(TYPE_KEY) || !doc[TYPE_KEY].is_string() || !doc.contains(FIELDS_KEY)) {
        throw RecordError("not a record file");
    }
    return doc;
}
}  // namespace

std::vector<std::uint8_t> Encode(std::string_view typeName, const ordered_json& fields) {
    ordered_json doc = ordered_json::object();
    doc[TYPE_KEY] = std::string(typeName);
    doc[FIELDS_KEY] = fields;
    return ordered_json::to_cbor(doc);
}

ordered_json Decode(std::span<const std::uint8_t> bytes, std::string_view expectedType) {
    ordered_json doc = ParseDocument(bytes);
    const std::string& type = doc[TYPE_KEY].get_ref<const std::string&>();
    if (!expectedType.empty() && type != expectedType) {
        throw RecordError("record file holds " + type + ", expected " + std::string(expectedType));
    }
    return std::move(doc[FIELDS_KEY]);
}

std::string TypeName(std::span<const std::uint8_t> bytes) {
    return ParseDocument(bytes)[TYPE_KEY].get<std::string>();
}

bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail("cannot create folder " + target.parent_path().string() + ": " + ec.message());
    }
    // A unique temporary name beside the target, so the rename stays on one file system.
    static std::atomic<unsigned> counter{0};
    fs::path tmp = target;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot open " + tmp.string() + ": " + std::strerror(errno));
    const std::uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = std::string("cannot write ") + tmp.string() + ": " + std::strerror(errno);
            ::close(fd);
            fs::remove(tmp, ec);
            return fail(why);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a power loss could leave it empty.
    if (::fdatasync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::string("cannot finish ") + tmp.string() + ": " + std::strerror(errno);
        fs::remove(tmp, ec);
        return fail(why);
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return fail("cannot replace " + path + ": " + ec.message());
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace Engine::RecordFile
