#include "app/game_host.h"

#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/storage/prefs.h"

namespace Quartet {

int RunGame(const HostOptions& o) {
    Engine::RuntimeOptions ro;
    ro.assetsPath = o.assetsDir;
    ro.persistentDataPath = o.dataDir;
    ro.seed = o.seed;
    Engine::Runtime runtime(ro);

    const std::string boot = o.level.empty() ? "Boot" : o.level;
    if (!Engine::SceneManager::LoadScene(boot)) {
        std::fprintf(stderr, "Cannot start: the scene %s did not load\n", boot.c_str());
        return 1;
    }
    if (!o.headless && o.frames < 0 && o.seconds < 0) {
        std::fprintf(stderr, "This build has no window yet: run with --headless --frames N\n");
        return 2;
    }
    int frames = o.frames >= 0 ? o.frames : -1;
    if (o.seconds >= 0) {
        int bySeconds = static_cast<int>(o.seconds / ro.headlessFrameTime + 0.5f);
        frames = frames < 0 ? bySeconds : std::min(frames, bySeconds);
    }
    for (int i = 0; (frames < 0 || i < frames) && !runtime.quitRequested(); ++i) runtime.Step();
    runtime.Quit();
    Engine::Prefs::Save();
    return 0;
}

}  // namespace Quartet
