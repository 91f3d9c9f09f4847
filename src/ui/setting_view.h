#pragma once
// The settings screen ("UI/Views/SettingView", from the result view's gear): the music and effects switches,
// the language button with the current language's badge, the chat link, the version text, and the hidden
// unlock of debug mode.
//
// The unlock: the code from the configuration is tapped one letter at a time in Morse code, a dash on the
// music switch and a dot on the effects switch (every tap also flips its switch), with a pause of at least
// CHEAT_LETTER_TIME after each letter. A wrong letter drops the word; CHEAT_RESET_TIME of silence drops a
// partial word; six signals without a pause drop everything.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/ui_view.h"

namespace Engine {
class Image;
class Label;
class Sprite;
}  // namespace Engine
namespace Quorbel {
class CrossPromoButton;
class GameInfo;
}  // namespace Quorbel

// The unlock decoder, apart from the screen so that its timing is plain to follow.
class CheatDecoder {
public:
    static constexpr float CHEAT_LETTER_TIME = 1.0f;
    static constexpr float CHEAT_RESET_TIME = 5.0f;
    // International Morse code, "0" a dot and "1" a dash, to a to z and 0 to 9.
    static const std::map<std::string, char>& morseCodeMap();

    void Clear();
    // A tap: '1' (dash) or '0' (dot).
    void AddSignal(char signal);
    // One frame of `dt` seconds; true when this frame completed `code`.
    bool Tick(float dt, const std::string& code);
    const std::string& Word() const { return currentCheatWord; }
    const std::string& Signal() const { return currentCheatSignal; }

private:
    float cheatSignalTimer = 0;
    std::string currentCheatSignal, currentCheatWord;
};

// Dresses a language badge: the plate in the language's colour, the label with its own name in its own
// script. False when the language is unknown.
bool ShowLanguageBadge(const std::string& languageCode, Engine::Image* plate, Engine::Label* name);

class SettingView : public UIView {
public:
    static constexpr int ACTIVE = 0, DEACTIVE = 1;
    static constexpr const char* CHEAT_ACTIVATED = "Cheat Activated";

    Engine::Ref<Engine::Image> musicButton, sfxButton;
    // The current language's badge: its plate and its own name.
    Engine::Ref<Engine::Image> languageImage;
    Engine::Ref<Engine::Label> languageName;
    std::vector<Engine::Sprite*> sprites;
    Engine::Ref<Quorbel::CrossPromoButton> crossPromoButton;
    Quorbel::GameInfo* gameInfo = nullptr;
    Engine::Ref<Engine::Label> debugInfo;
    // The players' chat page, opened in the browser.
    std::string chatUrl = "https://puzzlequartet.example/chat";

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnClose() override;
    void Update() override;
    void LateUpdate() override;

    void UpdateLanguage() { isDirty = true; }
    void OnMusicButtonPressed();
    void OnSFXButtonPressed();
    void OnLanguageButtonPressed();
    void OnChatWithUsPressed();
    // Opens the list of won levels to replay one.
    void OnLevelsPressed();
    const CheatDecoder& Decoder() const { return decoder; }

private:
    void UpdateSwitches();
    CheatDecoder decoder;
    bool isDirty = false;
    std::string languageSpriteCode;
};
