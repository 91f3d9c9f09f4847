#pragma once
// Cross-promotion of the maker's other games: fetches the promoted list from the backend, drops games
// already installed, downloads each game's sprite-sheet banner into the cache folder "CrossPromoData"
// (entry i in "data.bin" for i = 0, "data<i>.bin" after), and fills a CrossPromoButton with one game at a
// time, rotating each time a screen shows the button. At most two fetched images are held in memory: the
// one on screen and the next. A default promotion shipped with the game stands in when none is available.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_records.h"
#include "backend/backend_request.h"
#include "base/singleton.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"
#include "platform/net/download_handler.h"

namespace Engine {
class Label;
class RawImage;
class Animator;
}  // namespace Engine

namespace Quorbel {

class GameInfo;
class CrossPromoButton;

// Scale and offset of one sprite-sheet cell in texture coordinates.
struct TextureST {
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    bool operator==(const TextureST&) const = default;
};

class CrossPromo : public Utilities::SingletonPersistent<CrossPromo> {
public:
    static constexpr const char* PROMO_API = "player/promo/fetch/v2";
    static constexpr const char* PROMO_DIR = "CrossPromoData";
    static constexpr const char* PROMO_DATA_NAME = "data";
    static constexpr const char* PROMO_DATA_EXT = ".bin";
    static constexpr const char* PROMO_SAVE = "promo_save_v2";
    static constexpr const char* DEFAULT_DATA_PATH = "cp_def.bin";
    static constexpr const char* DEFAULT_IMAGE_PATH = "cp_def_img.bin";
    static constexpr const char* TAG = "[CrossPromo]";
    static constexpr int IMAGE_TIMEOUT = 30;

    struct CrossPromoData {
        SDK::CrossPromoResponse response;
        std::shared_ptr<Engine::ImageData> texture;
        int cellSize = 256;
        Engine::Vec2 textureSize{0, 0};
        Engine::Vec2 gridSize{0, 0};
    };

    bool IsEnableCP = false;

    // Loads the shipped default promotion (a timed sequence on this component).
    Engine::Co LoadDefaultData();
    // Starts a fetch unless one runs.
    void CheckCrossPromoLink(const GameInfo* gameInfo);
    bool IsFetching() const { return checkingSequence.IsRunning(); }
    // Fills `button` with the next promotion, or hides it.
    void UpdateButton(CrossPromoButton& button, bool allowNativeAds = false);
    // Records the click and opens the game's store page.
    void OnCrossPromoTap(int index);

    bool HasCrossPromo() const { return !cpData.empty(); }
    bool HasDefaultCrossPromo() const;
    bool HasTexture(int index) const;
    std::shared_ptr<Engine::ImageData> GetTexture(int index) const;
    Engine::Vec2 GetGridSize(int index) const;
    std::string GetGameName(int index) const;
    void DisposeCPData();

    const std::vector<CrossPromoData>& Rotation() const { return cpData; }
    int NextIndex() const { return crossPromoIndex; }
    // The cache file of rotation entry `index`.
    static std::string CacheFile(int index);

private:
    Engine::Co CheckingCrossPromoLink(BackendTarget target);
    Engine::Co DownloadingImage(std::string url, int index);
    void PreloadingImage(int index);
    static void UpdateImageInfo(CrossPromoData& data);
    void RecordImpression(int index);
    void RecordClick(int index);
    void Ping(const std::string& url);
    Engine::Co Pinging(std::string url);
    const CrossPromoData* Entry(int index) const;
    int Clamp(int index) const;
    bool ParseList(const std::string& text);

    std::optional<std::vector<SDK::CrossPromoResponse>> cpResponses;
    std::vector<CrossPromoData> cpData;
    int crossPromoIndex = 0;
    int lastPromoIndex = -1;
    Engine::CoroutineHandle checkingSequence;
    CrossPromoData defaultData;
    bool hasDefaultResponse = false;
};

// Shows one promotion on a screen: the game's name in a label and its sprite sheet in a raw image,
// animated cell by cell (the image's uv rectangle is the cell).
class CrossPromoButton : public Engine::Component {
public:
    static constexpr int NATIVE_AD_INDEX = -2;
    static constexpr float CROSS_PROMO_FRAME_TIME = 0.05f;

    // Set in the screen's data; each is optional.
    Engine::Ref<Engine::Label> GameName;
    Engine::Ref<Engine::RawImage> image;
    Engine::Ref<Engine::Animator> animator;  // triggers "show" and "hide"
    Engine::Ref<Engine::GameObject> normalPanel, nativeAdPanel, replacementObject;

    void Serialize(Engine::Fields& f) override;
    void Update() override;

    void SetContent(int index);
    void Hide();
    void OnButtonPressed();

    bool hasContent() const { return hasContent_; }
    int index() const { return index_; }
    int frame() const { return crossPromoFrame; }
    int rows() const { return crossPromoRow; }
    int columns() const { return crossPromoCol; }
    const std::string& gameName() const { return gameName_; }
    const std::shared_ptr<Engine::ImageData>& texture() const { return texture_; }
    // The shown cell (the material's "_Texture_ST").
    const TextureST& textureST() const { return textureST_; }

    // The scale and offset of cell `f` on a grid of `rows` × `columns` (cells run left to right, top row
    // first).
    static TextureST CellST(int f, int rows, int columns);

private:
    void ShowCell(int f);
    int index_ = -1;
    Engine::Vec2 crossPromoScale{1, 1};
    int crossPromoRow = 0, crossPromoCol = 0;
    float crossPromoTime = 0;
    int crossPromoFrame = 0;
    bool hasContent_ = false;
    std::string gameName_;
    std::shared_ptr<Engine::ImageData> texture_;
    TextureST textureST_;
};

}  // namespace Quorbel
