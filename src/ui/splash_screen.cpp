/*
 * Animates the alpha of the images from coroutines and shows its progress through
 * isInMenuTransision, which the view stack polls. Both Play hooks raise that flag before starting
 * a coroutine, and FadingIn or FadingOut lowers it at the end, so a push or pop is held until
 * then.
 */
#include "ui/splash_screen.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/ui/graphic.h"

void SplashScreen::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("logo", logo);
    f("background", background);
    f("sublogo", sublogo);
    f("fadingTime", fadingTime);
}

void SplashScreen::OnLoaded() {
    SetAlpha(0, false);
}

void SplashScreen::SetAlpha(float a, bool withBackground) {
    for (auto* img : {logo.get(), sublogo.get(), withBackground ? background.get() : nullptr})
        if (img) img->color.a = a;
}

Engine::Co SplashScreen::Fade(float from, float to, bool withBackground) {
    for (float t = 0; t < fadingTime; t += Engine::Time::deltaTime()) {
        SetAlpha(from + (to - from) * std::clamp(t / fadingTime, 0.0f, 1.0f), withBackground);
        co_await Engine::NextFrame();
    }
    // The loop ends before drawing t = fadingTime, so this step lands exactly on the target, also
    // when fadingTime is 0.
    SetAlpha(to, withBackground);
}

void SplashScreen::PlayShowAnimation() {
    isInMenuTransision = true;
    StartCoroutine(Fade(0, 1, false));
    StartCoroutine(FadingIn());
}

Engine::Co SplashScreen::FadingIn() {
    co_await Engine::WaitForSeconds(0.1f);
    if (auto* sound = SoundSystem::Instance())
        sonicBrand = sound->Play(SoundType::SFX, SoundIDs::SFX_SONIC_BRAND, false);
    // Takes off the 0.1 s already waited; with fadingTime 0.05 the rest would be negative, so it
    // becomes 0.
    co_await Engine::WaitForSeconds(std::max(0.0f, fadingTime - 0.1f));
    isInMenuTransision = false;
}

void SplashScreen::PlayHideAnimation() {
    isInMenuTransision = true;
    StartCoroutine(FadingOut());
}

Engine::Co SplashScreen::FadingOut() {
    while (sonicBrand && sonicBrand->isPlaying()) co_await Engine::NextFrame();
    co_await Fade(1, 0, true);
    isInMenuTransision = false;
}

QUARTET_COMPONENT(SplashScreen, "SplashScreen", UIView);
