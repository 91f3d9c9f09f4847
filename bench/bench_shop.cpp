// The shop screen: opening it (the view and its tiles made from their templates, the character tab laid out)
// and one frame of the open shop drawn offscreen at 540 × 960.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "ui/shop_view.h"
#include "ui/ui_manager.h"

namespace {

struct ShopSession {
    std::string dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RenderSystem> render;

    ShopSession() {
        dataDir =
            (std::filesystem::temp_directory_path() / ("quartet-bench-shop-" + std::to_string(::getpid())))
                .string();
        Engine::RuntimeOptions ro;
        ro.persistentDataPath = dataDir;
        runtime = std::make_unique<Engine::Runtime>(ro);
        render = std::make_unique<Engine::RenderSystem>(Engine::Gfx::CreateOffscreenBackend(540, 960));
        Engine::Screen::SetSize(540, 960);
        Engine::SceneManager::LoadScene("Boot");
        runtime->StepFrames(2);
    }
    ~ShopSession() {
        render.reset();
        if (runtime) runtime->DestroyAll();
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }
    // Pushes the shop: the view and its tiles are made and laid out within the call (the view joins the
    // stack once its show animation has run).
    ShopView* Open() {
        auto* ui = UIManager::Instance();
        if (!ui) return nullptr;
        ui->PushView("UI/Views/ShopView", UILayer::FOREGROUND);
        return Engine::FindObjectOfType<ShopView>();
    }
    void Close() {
        UIManager::Instance()->PopView(UILayer::FOREGROUND);
        runtime->RunUntil([] { return UIManager::Instance()->IsReady(); }, 120);
        runtime->StepFrames(1);  // the popped view is destroyed at the frame's end
    }
};

void BM_ShopOpen(benchmark::State& state) {
    ShopSession s;
    for (auto _ : state) {
        ShopView* view = s.Open();
        if (!view || view->Tiles(ShopType::CHARACTER).empty()) {
            state.SkipWithError("the shop did not open");
            return;
        }
        state.PauseTiming();
        s.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopOpen)->Unit(benchmark::kMillisecond);

void BM_ShopFrame(benchmark::State& state) {
    ShopSession s;
    if (!s.Open()) {
        state.SkipWithError("the shop did not open");
        return;
    }
    s.runtime->StepSeconds(0.5f);  // past the show animation
    Engine::Gfx::Image target(540, 960);
    for (auto _ : state) {
        s.render->DrawFrame(target);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMillisecond);

}  // namespace
