/*
 * Tracks which levels are completed, saves them to disk and picks the level to play. LoadData
 * fills savedLevelHashes; UpdateLevelList then splits the level list into finished levels and the
 * queue levelIndices, so it must run after the save is read. NextLevel walks the queue with
 * levelIndexPos, records the level it leaves and calls SaveData. A failed save stays pending and
 * is tried again from Update, pause and quit.
 */
#include "flow/game_application.h"

#include <openssl/evp.h>

#include <filesystem>

#include "base/event_channels.h"
#include "base/logger.h"
#include "base/offline_data.h"
#include "game/base_game.h"
#include "platform/console/console.h"
#include "platform/engine/application.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/fields.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/prefs.h"

namespace {

constexpr const char* EXCEPTION_TAG = "[Exception Catched]";
constexpr size_t MAX_SAVED = 0xFFFF;  // the count is a 16-bit word
// The largest file the format can describe: anything longer is not a save file.
constexpr size_t MAX_SAVE_FILE_BYTES = 4 + 16 * MAX_SAVED;

// Least significant byte first, the mirror of PutU64: bytes 01 02 and six zeros give 0x0201. Built
// byte by byte, so the processor's own byte order does not matter.
uint64_t ReadU64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
void PutU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The file name of a build-list entry: the text between the last '/' and the last '.'.
std::string SceneFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A dot inside a folder name is not an extension: "levels.v2/Main" gives "Main", while
    // "Scenes/Game.scene" gives "Game".
    if (dot == std::string::npos || dot < start) dot = path.size();
    return path.substr(start, dot - start);
}

}  // namespace

// The 16-byte MD5 of the name, split into two halves. Completion hangs on the name alone, so a
// renamed level counts as unplayed, while reordering the list loses nothing.
GameApplication::LevelHash GameApplication::LevelHash::Of(const std::string& name) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(name.data(), name.size(), digest, &len, EVP_md5(), nullptr);
    return {ReadU64(digest), ReadU64(digest + 8)};
}

std::string GameApplication::LevelHash::Hex() const {
    static const char* HEX = "0123456789abcdef";
    std::string out;
    // Low half first, and each half from its lowest byte, which restores the digest's own byte
    // order as 32 lower-case digits. IsSavedKey compares this text, so keys must have the same
    // form.
    for (uint64_t half : {low, high})
        for (int i = 0; i < 8; ++i) {
            unsigned byte = static_cast<unsigned>((half >> (8 * i)) & 0xFF);
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        }
    return out;
}

bool GameApplication::IsSavedKey(const std::string& key) const {
    for (const LevelHash& h : savedLevelHashes)
        if (h.Hex() == key) return true;
    return false;
}

std::string GameApplication::SaveFilePath() {
    return Engine::Application::persistentDataPath() + "/" + SAVED_FILE_NAME;
}

void GameApplication::Serialize(Engine::Fields& f) {
    f("RatingMinLevel", RatingMinLevel);
    f("PushNotificationMinLevel", PushNotificationMinLevel);
    f("InitPushMessagingEvent", InitPushMessagingEvent);
}

void GameApplication::Awake() {
    SingletonPersistentAutoCreate::Awake();
    hasShowRatingGame = Quorbel::OfflineData::GetBool(HAS_SHOW_RATE, false);
    // Progress in memory is wiped here, so LoadData must run after Awake.
    savedLevelHashes.clear();
    levelIndices.clear();
    currentGame.reset();
    isDebugMode = false;
    scenesInBuild.clear();
    const auto& build = Engine::SceneManager::BuildList();
    for (size_t i = 1; i < build.size(); ++i) scenesInBuild.push_back(SceneFileName(build[i]));
    if (!InitPushMessagingEvent) {
        std::string shared = Engine::Application::assetsPath() + "/Data/InitPushMessagingEvent.json";
        if (std::filesystem::exists(shared))
            InitPushMessagingEvent = Engine::Assets::Load<BasicEvent>("InitPushMessagingEvent");
    }
}

void GameApplication::LoadData() {
    savedLevelHashes.clear();
    std::string path = SaveFilePath();
    std::string bytes, unreadable;
    if (!Engine::ReadRegularFile(path, bytes, MAX_SAVE_FILE_BYTES, unreadable)) {
        // No file: nothing completed yet. A FIFO or a device is no save either (the next save replaces it);
        // a regular file longer than any save is another program's, kept aside.
        if (unreadable.find("longer than") != std::string::npos)
            KeepDamagedSave(path, "longer than any save file");
        else if (!unreadable.empty())
            Quorbel::Logger::Error("The save file cannot be read: " + unreadable, EXCEPTION_TAG);
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size >= 2 && (p[0] | p[1]) == 0) return;  // version 0: an empty save, whatever follows
    std::string problem;
    if (size < 2) {
        problem = "it ends before its version";
    } else if (size < 4) {
        problem = "it ends before its count";
    } else {
        // Low byte first: 2c 01 means 300 entries, which need exactly 4 + 16 * 300 = 4804 bytes.
        const size_t count = static_cast<size_t>(p[2] | (p[3] << 8));
        for (size_t i = 0; i < count && problem.empty(); ++i) {
            const size_t at = 4 + 16 * i;
            // With a count of 3 in a 40-byte file, entries 1 and 2 end at byte 36 and are kept;
            // entry 3 would end at 52, so the loop stops there.
            if (at + 16 > size)
                problem = "it ends inside entry " + std::to_string(i + 1) + " of " + std::to_string(count);
            else
                savedLevelHashes.insert({ReadU64(p + at), ReadU64(p + at + 8)});
        }
        // Bytes after the last entry: another program's file under this name.
        if (problem.empty() && size != 4 + 16 * count)
            problem = std::to_string(size) + " bytes do not hold " + std::to_string(count) + " entries";
    }
    // What was read stays; the file's bytes are kept aside before the next save replaces them.
    if (!problem.empty()) KeepDamagedSave(path, problem);
}

void GameApplication::KeepDamagedSave(const std::string& path, const std::string& why) {
    std::string kept = Engine::MoveAsideDamaged(path);
    Quorbel::Logger::Error("The save file " + path + " is damaged (" + why + "); " +
                               (kept.empty() ? "it could not be kept aside" : "kept as " + kept),
                           EXCEPTION_TAG);
}

void GameApplication::SaveData() {
    size_t count = savedLevelHashes.size();
    if (count > MAX_SAVED) {
        Quorbel::Logger::Error("Only " + std::to_string(MAX_SAVED) + " of " + std::to_string(count) +
                                   " completed levels fit in the save file",
                               EXCEPTION_TAG);
        count = MAX_SAVED;
    }
    std::string out;
    out.reserve(4 + 16 * count);
    PutU16(out, DATA_VERSION);
    PutU16(out, static_cast<uint16_t>(count));
    size_t written = 0;
    for (const LevelHash& h : savedLevelHashes) {
        // Stops once count entries are out, so the body matches the count word even when the set
        // is larger.
        if (written++ == count) break;
        PutU64(out, h.low);
        PutU64(out, h.high);
    }
    // The preference store goes first: what it holds about this save (the coins a win pays) must be on disk
    // before the save is, so that no kill leaves the save ahead of it.
    std::string error;
    // The && leaves the save file untouched when the preference store cannot be written.
    const bool saved = Engine::Prefs::Save() && Engine::WriteFileAtomically(SaveFilePath(), out, &error);
    if (error.empty() && !saved) error = "The preference file could not be saved first";
    const double now = Engine::Time::unscaledTimeAsDouble();
    savePending = !saved;
    if (saved) {
        if (saveBackoff.Succeeded())
            Quorbel::Logger::Important("The save file is written again", EXCEPTION_TAG);
    } else if (saveBackoff.Failed(now)) {
        // Kept pending and retried (Update) until it is written: a win is never lost to a full disk.
        Quorbel::Logger::Error(error + "; the save is kept and retried", EXCEPTION_TAG);
    }
}

void GameApplication::Update() {
    if (savePending && saveBackoff.Due(Engine::Time::unscaledTimeAsDouble())) SaveData();
}

// Does not wait for the backoff: a paused app may be killed before Update runs again.
void GameApplication::OnApplicationPause(bool paused) {
    if (paused && savePending) SaveData();
}

void GameApplication::OnApplicationQuit() {
    if (savePending) SaveData();
    SingletonPersistentAutoCreate::OnApplicationQuit();
}

void GameApplication::GenerateLevelList(std::vector<std::string> list) {
    // A list that arrives while levels are played (a configuration fetched when the app came back online)
    // keeps the level on screen: the queue is rebuilt from the save, which by now holds this run's wins, so
    // the old position would name another level and the next win would record the wrong one.
    std::string playing;
    if (levelList && levelIndexPos >= 0 && levelIndexPos < static_cast<int>(levelIndices.size()))
        playing = (*levelList)[levelIndices[levelIndexPos]];
    levelList = std::move(list);
    UpdateLevelList();
    if (playing.empty()) return;
    // Take a list A, B, C, D with A won in this run and B on screen at position 1. The new queue
    // is B, C, D, so the position becomes 0, and the level number stays 2 because startLevelNumber
    // grew by one.
    for (size_t i = 0; i < levelIndices.size(); ++i)
        if ((*levelList)[levelIndices[i]] == playing) {
            levelIndexPos = static_cast<int>(i);
            return;
        }
}

// levelIndices holds the positions in levelList of the unfinished levels, in list order, so its
// length plus numPlayedLevels equals the list size. levelIndexPos is left alone; the caller has to
// fit it to the new queue.
void GameApplication::UpdateLevelList() {
    if (!levelList) {
        levelHashList.clear();
        return;
    }
    levelIndices.clear();
    numPlayedLevels = 0;
    levelHashList.assign(levelList->size(), {});
    for (size_t i = 0; i < levelList->size(); ++i) {
        levelHashList[i] = LevelHash::Of((*levelList)[i]);
        if (savedLevelHashes.count(levelHashList[i]))
            ++numPlayedLevels;
        else
            levelIndices.push_back(static_cast<int>(i));
    }
    startLevelNumber = numPlayedLevels + 1;
}

void GameApplication::ClearTestLevel() {
    isAtTestLevel = false;
    testLevelNumber = -1;
    testLevelName.clear();
}

// Position -1 means not started, and a position equal to the queue length means finished. With
// three levels queued, calls move -1 to 0 (nothing recorded), then 0 to 1 and 1 to 2, each
// recording the level left while saveProgress is on. Moving 2 to 3 records the last level and
// returns false; later calls outside debug mode change nothing.
bool GameApplication::NextLevel() {
    int queued = static_cast<int>(levelIndices.size());
    if (isDebugMode) {
        if (isAtTestLevel)
            ClearTestLevel();
        else if (!testLevelName.empty())
            isAtTestLevel = true;
        // In debug mode the last level wraps round: progress is erased, in the save too, and the
        // full list is queued again.
        if (levelIndexPos >= queued - 1) {
            levelIndexPos = 0;
            savedLevelHashes.clear();
            SaveData();
            UpdateLevelList();
            return true;
        }
    }
    if (levelIndexPos >= queued) return false;
    int old = levelIndexPos;
    levelIndexPos += 1;
    if (old >= 0 && levelList && saveProgress) {
        // The queue is not rebuilt here, so its positions stay valid until UpdateLevelList runs.
        savedLevelHashes.insert(LevelHash::Of((*levelList)[levelIndices[old]]));
        SaveData();
    }
    CheckShowRating();
    RegisterPN();
    return levelIndexPos < static_cast<int>(levelIndices.size());
}

void GameApplication::CheckShowRating() {
    // Adds the levels finished before the queue was built to those passed since: 3 played and
    // position 2 reach a RatingMinLevel of 5. The flag set below is stored, so a restart does not
    // push the view again.
    if (hasShowRatingGame || levelIndexPos + numPlayedLevels < RatingMinLevel) return;
    hasShowRatingGame = true;
    Quorbel::OfflineData::SetBool(HAS_SHOW_RATE, true);
    if (pushOverlayView) pushOverlayView(RATE_VIEW);
}

void GameApplication::RegisterPN() {
    // Unlike the rating flag, this one is not stored here, so it only stops repeats within a run.
    if (hasRegisteredPN || levelIndexPos + numPlayedLevels < PushNotificationMinLevel) return;
    hasRegisteredPN = true;
    if (InitPushMessagingEvent) InitPushMessagingEvent->Raise();
}

std::string GameApplication::GetLevelName() const {
    if (isDebugMode && !testLevelName.empty()) return testLevelName;
    if (levelIndexPos < 0 || !levelList) return "";
    if (levelIndexPos >= static_cast<int>(levelIndices.size()))
        return levelList->empty() ? "" : levelList->back();  // an empty list has no last level: no name
    return (*levelList)[levelIndices[levelIndexPos]];
}

// Counts from 1: with 3 levels finished earlier startLevelNumber is 4, so position 0 gives 4 plus
// the offset. A test level whose number is -1 draws a random number on each call.
int GameApplication::GetLevelNumber() const {
    int listSize = levelList ? static_cast<int>(levelList->size()) : 0;
    if (isDebugMode && !testLevelName.empty())
        return testLevelNumber != -1 ? testLevelNumber : Engine::Random::Range(1, listSize);
    if (levelIndexPos < static_cast<int>(levelIndices.size()))
        return levelIndexPos + startLevelNumber + levelNumberOffset;
    return listSize + levelNumberOffset;
}

// The place in the full list, counted from 1, not in the queue. With levels 1 and 5 of 5 done the
// queue is 2, 3, 4, so position 0 gives 2 while GetLevelNumber gives 3 before its offset.
int GameApplication::GetLevelIndex() const {
    if (isDebugMode && !testLevelName.empty()) return -1;
    if (levelIndexPos < 0) return -1;
    if (levelIndexPos >= static_cast<int>(levelIndices.size()))
        return levelList ? static_cast<int>(levelList->size()) : 0;
    return levelIndices[levelIndexPos] + 1;
}

bool GameApplication::IsAtEndLevel() const {
    // The cast comes before the subtraction: an empty queue must give -1, not a huge unsigned
    // value.
    return levelIndexPos >= static_cast<int>(levelIndices.size()) - 1;
}

bool GameApplication::HasScene(const std::string& name) const {
    if (scenesInBuild.empty() && Engine::SceneManager::BuildList().empty()) return true;
    for (const auto& s : scenesInBuild)
        if (s == name) return true;
    return false;
}

void GameApplication::SetCurrentGame(BaseGame::BaseGame* game) {
    if (currentGame.get() != game) currentGame = game;
}

BaseGame::BaseGame* GameApplication::GetCurrentGame() const {
    return currentGame.get();
}

void GameApplication::EnableDebugMode() {
    if (isDebugMode) return;
    isDebugMode = true;
    // Drops a test level named earlier, so SetTestLevel has to be called after debug mode is on.
    ClearTestLevel();
    if (debugConsoleInstaller) debugConsoleInstaller(*this);
    DebugModeEnabled.Dispatch();
}

Engine::Console* GameApplication::GetTerminal() const {
    return terminal.get();
}

void GameApplication::SetTestLevel(std::string name, int number) {
    testLevelName = std::move(name);
    testLevelNumber = number;
}

void GameApplication::ResetGame() {
    ClearTestLevel();
    if (auto* game = currentGame.get()) game->SetWin();
    // The next NextLevel then moves to 0 without recording a level. The queue is rebuilt after the
    // set is cleared, so it holds the whole list.
    levelIndexPos = -1;
    savedLevelHashes.clear();
    SaveData();
    UpdateLevelList();
}

// Finishes without waiting when a list is already set; an empty list counts as data too.
Engine::Co GameApplication::WaitForData() {
    while (!levelList) co_await Engine::NextFrame();
}

QUARTET_COMPONENT(GameApplication, "GameApplication", Engine::Component);
