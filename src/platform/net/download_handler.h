#pragma once
// Download handlers: where the body of a web request goes as it arrives.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// Base of every handler. The request calls these on the main thread while it is polled.
class DownloadHandler {
public:
    virtual ~DownloadHandler() = default;
    // The expected body length, when the server announced one (called once, before the first data).
    virtual void ReceiveContentLength(std::uint64_t length) { expected_ = length; }
    // A chunk of the body; return false to cancel the download (the request then fails).
    virtual bool ReceiveData(const std::uint8_t* data, size_t size) = 0;
    // The whole body has arrived.
    virtual void CompleteContent() {}
    // The request failed or was cancelled after data may have arrived.
    virtual void Abort() {}
    // Received bytes over the expected length (0 when no length was announced), in 0..1.
    virtual float progress() const;
    // Why the handler cancelled, when it did.
    const std::string& error() const { return error_; }

protected:
    std::uint64_t expected_ = 0;
    std::uint64_t received_ = 0;
    std::string error_;
};

// Keeps the body in memory, readable as bytes or text once the request is done.
class DownloadHandlerBuffer : public DownloadHandler {
public:
    bool ReceiveData(const std::uint8_t* data, size_t size) override;
    const std::vector<std::uint8_t>& data() const { return data_; }
    std::string text() const { return std::string(data_.begin(), data_.end()); }

private:
    std::vector<std::uint8_t> data_;
};

// Writes the body to a file in chunks through one reusable buffer. The file is created (replacing an
// earlier one) when the handler is made; a failed or cancelled download closes and deletes it.
class DownloadHandlerFile : public DownloadHandler {
public:
    explicit DownloadHandlerFile(std::string path, size_t bufferSize = 65536);
    ~DownloadHandlerFile() override;
    // Whether the file could be created.
    bool isOpen() const { return file_ != nullptr; }
    bool ReceiveData(const std::uint8_t* data, size_t size) override;
    void CompleteContent() override;
    void Abort() override;
    const std::string& path() const { return path_; }
    bool completed() const { return completed_; }

private:
    bool Flush();
    void CloseAndDelete();
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    size_t used_ = 0;
    bool completed_ = false;
};

// Decoded picture: 8-bit RGBA rows, top row first.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes an encoded image (PNG, JPEG, ...) held in memory; nothing when it is not one.
std::optional<ImageData> DecodeImage(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

// Buffers the body and decodes it as an image once complete.
class DownloadHandlerTexture : public DownloadHandlerBuffer {
public:
    void CompleteContent() override;
    // The decoded image; nothing when the body was not an image.
    const std::optional<ImageData>& texture() const { return image_; }

private:
    std::optional<ImageData> image_;
};

}  // namespace Engine
