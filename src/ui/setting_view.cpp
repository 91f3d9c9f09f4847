/*
 * Runs the settings screen and the tap decoder hidden behind its two sound switches. A press on
 * either switch goes first to AddSignal and then flips the sound; Update feeds the decoder frame
 * by frame, and the frame that completes the code turns debug mode on. A language change merely
 * marks the badge dirty, and LateUpdate redraws it through ShowLanguageBadge. The subscription
 * made in OnLoaded is dropped in OnClose.
 */
#include "ui/setting_view.h"

#include "audio/sound_system.h"
#include "backend/cross_promo.h"
#include "backend/game_info.h"
#include "base/event_listener.h"
#include "flow/game_application.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/phone/phone_services.h"
#include "platform/text/arabic_shaper.h"
#include "platform/text/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "ui/level_list_view.h"
#include "ui/ui_manager.h"

// --- CheatDecoder ---

const std::map<std::string, char>& CheatDecoder::morseCodeMap() {
    // Built on the first call and kept for the life of the program, so the returned reference and
    // its iterators stay valid between calls.
    static const std::map<std::string, char> map = [] {
        // Position gives the letter, so the order must stay a to z: index 2, "1010", becomes 'a' +
        // 2 = 'c'.
        const char* letters[] = {"01",   "1000", "1010", "100",  "0",   "0010", "110",  "0000", "00",
                                 "0111", "101",  "0100", "11",   "10",  "111",  "0110", "1101", "010",
                                 "000",  "1",    "001",  "0001", "011", "1001", "1011", "1100"};
        // Position gives the digit, starting from 0: index 3, "00011", becomes '3'.
        const char* digits[] = {"11111", "01111", "00111", "00011", "00001",
                                "00000", "10000", "11000", "11100", "11110"};
        std::map<std::string, char> m;
        for (int i = 0; i < 26; ++i) m[letters[i]] = static_cast<char>('a' + i);
        for (int i = 0; i < 10; ++i) m[digits[i]] = static_cast<char>('0' + i);
        return m;
    }();
    return map;
}

void CheatDecoder::Clear() {
    cheatSignalTimer = 0;
    currentCheatSignal.clear();
    currentCheatWord.clear();
}

// The first signal of a letter restarts the timer, which until then was counting the silence since
// the last letter. Later signals leave it running, so a letter's time is measured from its first
// tap.
void CheatDecoder::AddSignal(char signal) {
    currentCheatSignal += signal;
    if (currentCheatSignal.size() == 1) {
        cheatSignalTimer = 0;
    } else if (currentCheatSignal.size() >= 6) {
        // The longest entry in the map has five signals, so a sixth cannot complete a letter and
        // the whole attempt starts over.
        currentCheatWord.clear();
        currentCheatSignal.clear();
        cheatSignalTimer = 0;
    }
}

// One timer serves two waits: with signals pending it times the letter, otherwise it times the
// silence after a partial word. The letter is looked up when its time runs out, so the unlock
// comes on a later frame than the last tap.
bool CheatDecoder::Tick(float dt, const std::string& code) {
    if (!currentCheatSignal.empty()) {
        cheatSignalTimer += dt;
        if (cheatSignalTimer < CHEAT_LETTER_TIME) return false;
        cheatSignalTimer = 0;
        bool unlocked = false;
        const auto it = morseCodeMap().find(currentCheatSignal);
        if (it == morseCodeMap().end()) {
            currentCheatWord.clear();
        } else {
            currentCheatWord += it->second;
            const size_t n = currentCheatWord.size();
            // The length test comes first to keep code[n - 1] in range, and it also means an empty
            // code cannot unlock. Earlier letters were checked when they were added, so the last
            // one is enough: for "ab", 'a' matches index 0 and stays, then 'b' completes the word,
            // while a second 'a' clears it and does not count as a new start.
            if (n > code.size() || currentCheatWord.back() != code[n - 1]) {
                currentCheatWord.clear();
            } else if (n == code.size()) {
                unlocked = true;
                currentCheatWord.clear();
            }
        }
        // Cleared on a match and on a miss alike, so the next tap begins a new letter.
        currentCheatSignal.clear();
        return unlocked;
    }
    if (!currentCheatWord.empty()) {
        cheatSignalTimer += dt;
        if (cheatSignalTimer >= CHEAT_RESET_TIME) {
            cheatSignalTimer = 0;
            currentCheatWord.clear();
        }
    }
    return false;
}

// --- badges ---

bool ShowLanguageBadge(const std::string& languageCode, Engine::Image* plate, Engine::Label* name) {
    auto* loc = Quorbel::Localization::Instance();
    Quorbel::LanguageInfo* info =
        loc && loc->languageData ? loc->languageData->GetLanguageInfo(languageCode) : nullptr;
    // The plate and label keep their old look for an unknown code; the caller learns of it from
    // the result.
    if (!info) return false;
    if (plate) {
        Engine::Text::Rgba8 c{47, 128, 237, 255};
        Engine::Text::ParseHexColor(info->badgeColor, c);
        // Bytes become fractions, so 47 gives about 0.18. Alpha is fixed at 1, whatever the parsed
        // colour holds.
        plate->color = Engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    }
    if (name)
        name->SetLabelText(Engine::Text::HasRightToLeft(info->nativeName)
                               ? Engine::Text::ShapeArabic(info->nativeName)
                               : info->nativeName);
    return true;
}

// --- SettingView ---

void SettingView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("musicButton", musicButton);
    f("sfxButton", sfxButton);
    f("sprites", sprites);
    f("crossPromoButton", crossPromoButton);
    f("languageImage", languageImage);
    f("languageName", languageName);
    f("gameInfo", gameInfo);
    f("debugInfo", debugInfo);
    f("chatUrl", chatUrl);
}

void SettingView::OnLoaded() {
    // Makes the first LateUpdate draw the badge without waiting for a language change.
    isDirty = true;
    if (auto* events = EventListener::Instance()) {
        Engine::Ref<SettingView> self = this;
        // Removing before adding keeps a single subscription if the view is loaded again without a
        // close between.
        events->LanguageChangedEvents.RemoveOwner(this);
        events->LanguageChangedEvents.Add(
            [self] {
                if (self) self->UpdateLanguage();
            },
            this);
    }
    decoder.Clear();
    UpdateSwitches();
    if (crossPromoButton)
        if (auto* cp = Quorbel::CrossPromo::Instance()) cp->UpdateButton(*crossPromoButton, false);
    if (debugInfo && gameInfo)
        debugInfo->SetLabelText("v" + gameInfo->buildVersion + "(" + gameInfo->buildNumber + ")");
}

void SettingView::OnClose() {
    UIView::OnClose();
    if (auto* events = EventListener::Instance()) events->LanguageChangedEvents.RemoveOwner(this);
}

// Without a sound system both switches show as off. A missing sprite leaves the image as it was.
void SettingView::UpdateSwitches() {
    auto* sound = SoundSystem::Instance();
    auto show = [this](Engine::Image* image, bool on) {
        const size_t i = on ? ACTIVE : DEACTIVE;
        if (image && i < sprites.size() && sprites[i]) image->SetSprite(sprites[i]);
    };
    show(musicButton.get(), sound && sound->IsMusicEnable());
    show(sfxButton.get(), sound && sound->IsSFXEnable());
}

void SettingView::OnMusicButtonPressed() {
    decoder.AddSignal('1');
    if (auto* sound = SoundSystem::Instance()) {
        // Ambience has no switch of its own: it is given the music's new value, so the two go on
        // and off together.
        const bool on = !sound->IsMusicEnable();
        sound->EnableMusic(on);
        sound->EnableAmb(on);
        UpdateSwitches();
        sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    }
}

void SettingView::OnSFXButtonPressed() {
    decoder.AddSignal('0');
    if (auto* sound = SoundSystem::Instance()) {
        sound->EnableSFX(!sound->IsSFXEnable());
        UpdateSwitches();
        // Played after the flip, so the tap that turns effects on asks for its sound with effects
        // already enabled.
        sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    }
}

void SettingView::OnLanguageButtonPressed() {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    if (auto* ui = UIManager::Instance()) ui->PushView("UI/Views/LanguagesView", UILayer::FOREGROUND);
}

void SettingView::OnLevelsPressed() {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    if (auto* ui = UIManager::Instance(); ui && ui->HasView(LevelListView::PATH))
        ui->PushView(LevelListView::PATH, UILayer::FOREGROUND);
}

void SettingView::OnChatWithUsPressed() {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    Engine::Phone::OpenURL(chatUrl);
}

void SettingView::Update() {
    auto* app = GameApplication::Instance();
    // Unscaled time keeps the decoder's waits in real seconds even when the game's time scale is
    // changed or zero.
    if (!decoder.Tick(Engine::Time::unscaledDeltaTime(), app->GetDebugCode())) return;
    app->EnableDebugMode();
    if (debugInfo) debugInfo->SetLabelText(CHEAT_ACTIVATED);
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::SFX_LEVEL_COMPLETED);
}

// Several language changes before one LateUpdate cost a single redraw. The code is remembered only
// after the badge was really drawn, so a failed attempt does not make the same language look up to
// date at the next change.
void SettingView::LateUpdate() {
    if (!isDirty) return;
    isDirty = false;
    auto* loc = Quorbel::Localization::Instance();
    if (!loc || loc->CurrentLanguage() == languageSpriteCode) return;
    if (ShowLanguageBadge(loc->CurrentLanguage(), languageImage.get(), languageName.get()))
        languageSpriteCode = loc->CurrentLanguage();
}

QUARTET_COMPONENT(SettingView, "SettingView", UIView);
QUARTET_METHOD(SettingView, "OnMusicButtonPressed", &SettingView::OnMusicButtonPressed);
QUARTET_METHOD(SettingView, "OnSFXButtonPressed", &SettingView::OnSFXButtonPressed);
QUARTET_METHOD(SettingView, "OnLanguageButtonPressed", &SettingView::OnLanguageButtonPressed);
QUARTET_METHOD(SettingView, "OnChatWithUsPressed", &SettingView::OnChatWithUsPressed);
QUARTET_METHOD(SettingView, "OnLevelsPressed", &SettingView::OnLevelsPressed);
