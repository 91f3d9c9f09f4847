/*
 * Loads textures by path and shares the decoded images through one cache, keyed by the path as
 * given, before the assets folder is prepended. Images made in code bypass the cache.
 */
#include "platform/render/texture.h"

#include <map>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/render/painter.h"

namespace Engine {

namespace {
std::map<std::string, std::shared_ptr<const Gfx::Image>>& Cache() {
    // Built on first use, so it exists even for a Load during static initialisation.
    static std::map<std::string, std::shared_ptr<const Gfx::Image>> cache;
    return cache;
}
}  // namespace

Texture Texture::Load(const std::string& path) {
    if (path.empty()) return {};
    if (path == "builtin:noise") {
        // The built-in noise lives for the whole run; share it without copying.
        return Texture(std::shared_ptr<const Gfx::Image>(&Gfx::DefaultNoise(), [](const Gfx::Image*) {}),
                       path);
    }
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it != cache.end()) return Texture(it->second, path);
    std::string file = path;
    if (file.front() != '/') file = Application::assetsPath() + "/" + path;
    Gfx::Image img;
    std::string error;
    if (!Gfx::LoadImageFile(file, img, &error)) {
        Log::Error("texture: " + error);
        // The null entry stops later loads of this path from retrying and logging again until
        // ClearCache.
        cache[path] = nullptr;
        return {};
    }
    auto shared = std::make_shared<const Gfx::Image>(std::move(img));
    cache[path] = shared;
    return Texture(shared, path);
}

Texture Texture::FromImage(Gfx::Image image) {
    return Texture(std::make_shared<const Gfx::Image>(std::move(image)));
}

void Texture::ClearCache() {
    // Textures already handed out keep their images through shared ownership.
    Cache().clear();
}

}  // namespace Engine
