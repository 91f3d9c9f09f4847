#pragma once
// A texture is a shared, immutable-by-convention picture: decoded from a file under the assets folder
// (cached by path), generated in code, or the built-in dissolve noise ("builtin:noise").

#include <memory>
#include <string>

#include "platform/render/image.h"

namespace Engine {

class Texture {
public:
    Texture() = default;
    explicit Texture(std::shared_ptr<const Gfx::Image> image, std::string path = {})
        : image_(std::move(image)), path_(std::move(path)) {}

    // Loads "Textures/foo.png" relative to the assets folder (or an absolute path) once per path.
    // An empty texture with one error line when the file cannot be decoded.
    static Texture Load(const std::string& path);
    static Texture FromImage(Gfx::Image image);
    static void ClearCache();

    const Gfx::Image* image() const { return image_ ? image_.get() : nullptr; }
    int width() const { return image_ ? image_->width() : 0; }
    int height() const { return image_ ? image_->height() : 0; }
    const std::string& path() const { return path_; }
    explicit operator bool() const { return image_ && !image_->empty(); }
    bool operator==(const Texture& o) const { return image_ == o.image_; }

private:
    std::shared_ptr<const Gfx::Image> image_;
    std::string path_;
};

}  // namespace Engine
