#pragma once
// The start-up splash: the logo (and an optional second logo) fades in over the opaque background while the
// brand jingle plays; at its pop it waits for the jingle to end, then everything fades out.
#include "platform/engine/object.h"
#include "ui/ui_view.h"

namespace Engine {
class Image;
class AudioSource;
}  // namespace Engine

class SplashScreen : public UIView {
public:
    Engine::Ref<Engine::Image> logo, background, sublogo;
    float fadingTime = 1.0f;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;
    // The splash only leaves when the start-up sequence pops it.
    void OnBackPressed() override {}

private:
    Engine::Co FadingIn();
    Engine::Co FadingOut();
    Engine::Co Fade(float from, float to, bool withBackground);
    void SetAlpha(float a, bool withBackground);
    Engine::Ref<Engine::AudioSource> sonicBrand;
};
