/*
 * Wraps the file, digest, Base64 and web-request chores that the backend code shares. File reads
 * go through RecordFile::ReadAll, and names of saved files are resolved against the
 * persistent-data folder by PersistentPath, whereas the loading and GetMD5 calls take a full path.
 * Both digest methods end in Md5Hex. Failures come back as empty or false results.
 */
#include "backend/utils.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/kit_log.h"
#include "platform/engine/application.h"
#include "platform/net/web_request.h"
#include "platform/storage/record_file.h"

namespace Quorbel {

namespace fs = std::filesystem;

// A null token leaves the header out, while an empty string still sends it. A null or empty body
// sets neither upload data nor content type. The caller owns the request and must send it.
std::unique_ptr<Engine::WebRequest> Utils::GetRequest(const std::string& URL, const std::string& method,
                                                      const std::string* token,
                                                      const std::vector<std::uint8_t>* bodyRaw, int timeout) {
    KitLog::Info("Request to : " + URL);
    auto request = std::make_unique<Engine::WebRequest>(URL, method);
    if (token) request->SetRequestHeader("Quorbel-Token", *token);
    if (bodyRaw && !bodyRaw->empty()) {
        request->SetUploadData(*bodyRaw);
        request->SetRequestHeader("Content-Type", "application/json");
    }
    request->SetDownloadHandler(std::make_unique<Engine::DownloadHandlerBuffer>());
    request->timeout = timeout;
    return request;
}

std::string Utils::EncodeBase64(const std::string& content) {
    // Every started group of 3 bytes takes 4 characters: 5 bytes give 4 * (7 / 3) = 8.
    // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
    std::string out(4 * ((content.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(content.data()),
                            static_cast<int>(content.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Line breaks and spaces are removed first, so wrapped text decodes. What remains must be a
// multiple of 4 characters. Empty input and invalid input both give "".
std::string Utils::DecodeBase64(const std::string& encodeStr) {
    std::string in;
    for (char c : encodeStr) {
        if (c != '\r' && c != '\n' && c != ' ') in += c;
    }
    if (in.empty() || in.size() % 4 != 0) return "";
    std::string out(3 * in.size() / 4, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    if (n < 0) return "";
    // The block decoder counts the padding as zero bytes.
    size_t pad = in.size() >= 2 && in[in.size() - 1] == '=' ? (in[in.size() - 2] == '=' ? 2 : 1) : 0;
    // For "TWE=" the decoder reports 3 bytes; one padding sign takes off 1 and leaves "Ma".
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

namespace {
std::string Md5Hex(const void* data, size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data, size, digest, &len, EVP_md5(), nullptr);
    static const char* HEX = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        // High half first, so byte 0x0A becomes "0a" and the text has two digits per byte.
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 15];
    }
    return out;
}
}  // namespace

std::string Utils::EncodeMd5(const std::string& content) {
    return Md5Hex(content.data(), content.size());
}

std::string Utils::GetMD5(const std::string& filePath) {
    auto bytes = Engine::RecordFile::ReadAll(filePath);
    // A file that cannot be read gets the digest of empty content, so the caller cannot tell it
    // from an empty file.
    if (!bytes) return Md5Hex("", 0);
    return Md5Hex(bytes->data(), bytes->size());
}

std::string Utils::PersistentDataPath() {
    return Engine::Application::persistentDataPath();
}

std::string Utils::PersistentPath(const std::string& fileName) {
    return (fs::path(PersistentDataPath()) / fileName).string();
}

bool Utils::IsSaveFileExist(const std::string& fileName) {
    std::error_code ec;
    // The error_code overload turns a file system error into false instead of an exception. A
    // folder of that name does not count as a save file.
    return fs::is_regular_file(PersistentPath(fileName), ec);
}

bool Utils::DeleteSaveFile(const std::string& fileName) {
    if (!IsSaveFileExist(fileName)) return false;
    std::error_code ec;
    // remove also returns false without an error when the file vanished after the check above,
    // hence the fallback message.
    if (!fs::remove(PersistentPath(fileName), ec) || ec) {
        KitLog::Error(ec ? ec.message() : "cannot delete " + fileName);
        return false;
    }
    return true;
}

// An empty file and a missing one look the same here; LoadDataFile tells them apart.
std::string Utils::LoadTextFile(const std::string& dataPath) {
    auto bytes = Engine::RecordFile::ReadAll(dataPath);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::optional<std::vector<std::uint8_t>> Utils::LoadDataFile(const std::string& dataPath) {
    return Engine::RecordFile::ReadAll(dataPath);
}

}  // namespace Quorbel
