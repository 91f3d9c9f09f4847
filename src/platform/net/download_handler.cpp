/*
 * Stores response bodies in memory or on disk as chunks arrive, and decodes the in-memory kind as
 * an image at the end. The file variant gathers bytes in its buffer, and a non-null file_ means
 * the download is still open: completing, failing or aborting closes the file and clears it.
 */
#include "platform/net/download_handler.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Engine {

// Clamped because a body can outgrow its announced length, for instance after decompression: 250
// bytes of 100 give 1.
float DownloadHandler::progress() const {
    if (expected_ == 0) return 0.0f;
    double p = static_cast<double>(received_) / static_cast<double>(expected_);
    return static_cast<float>(p > 1.0 ? 1.0 : p);
}

bool DownloadHandlerBuffer::ReceiveData(const std::uint8_t* data, size_t size) {
    data_.insert(data_.end(), data, data + size);
    received_ += size;
    return true;
}

// A zero size becomes 1, since ReceiveData would never advance with an empty buffer.
DownloadHandlerFile::DownloadHandlerFile(std::string path, size_t bufferSize)
    : path_(std::move(path)), buffer_(bufferSize == 0 ? 1 : bufferSize) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) error_ = "cannot create " + path_ + ": " + std::strerror(errno);
}

DownloadHandlerFile::~DownloadHandlerFile() {
    // A download that never completed leaves no half file behind.
    if (file_) CloseAndDelete();
}

bool DownloadHandlerFile::Flush() {
    if (used_ == 0) return true;
    if (std::fwrite(buffer_.data(), 1, used_, file_) != used_) {
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    used_ = 0;
    return true;
}

bool DownloadHandlerFile::ReceiveData(const std::uint8_t* data, size_t size) {
    if (!file_) return false;
    received_ += size;
    // With a 65536-byte buffer, a first chunk of 100000 is written once and leaves 34464 bytes
    // waiting. Flushing as soon as the buffer fills guarantees room on each pass.
    while (size > 0) {
        size_t n = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, data, n);
        used_ += n;
        data += n;
        size -= n;
        if (used_ == buffer_.size() && !Flush()) {
            CloseAndDelete();
            return false;
        }
    }
    return true;
}

void DownloadHandlerFile::CompleteContent() {
    if (!file_) return;
    bool ok = Flush();
    // Closing can fail after good writes because stdio holds data back. fclose stands first so
    // that it runs even when Flush failed, whose error is then kept.
    if (std::fclose(file_) != 0 && ok) {
        error_ = "cannot finish " + path_ + ": " + std::strerror(errno);
        ok = false;
    }
    file_ = nullptr;
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        return;
    }
    completed_ = true;
}

void DownloadHandlerFile::Abort() {
    if (file_) CloseAndDelete();
}

void DownloadHandlerFile::CloseAndDelete() {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

void DownloadHandlerTexture::CompleteContent() {
    image_ = DecodeImage(data(), &error_);
}

}  // namespace Engine
