/*
 * Promotes other games on a button and reports views and taps. A fetch coroutine asks the backend
 * for a list, falls back to one saved earlier, leaves out installed games and downloads image
 * files for the rest. UpdateButton() rotates through `cpData`, decoding images from the cache as
 * they are needed, and otherwise turns to a bundled default, addressed as index -1. The button
 * takes its own share of the image in SetContent() and plays it as a sheet of animation cells, so
 * rebuilding the list does not take the picture away.
 */
#include "backend/cross_promo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "backend/device_info.h"
#include "backend/events_def.h"
#include "backend/game_info.h"
#include "backend/kit_log.h"
#include "backend/quorbel_sdk.h"
#include "backend/record_io.h"
#include "backend/streaming_assets.h"
#include "backend/tracking_manager.h"
#include "base/offline_data.h"
#include "platform/animation/animator.h"
#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/net/web_request.h"
#include "platform/phone/phone_services.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/raw_image.h"

namespace Quorbel {

QUARTET_COMPONENT(CrossPromo, "Quorbel.CrossPromo", Engine::Component);
QUARTET_COMPONENT(CrossPromoButton, "Quorbel.CrossPromoButton", Engine::Component);
QUARTET_METHOD(CrossPromoButton, "OnButtonPressed", &CrossPromoButton::OnButtonPressed);

namespace fs = std::filesystem;

namespace {
std::string CacheDir() {
    return (fs::path(Utils::PersistentDataPath()) / CrossPromo::PROMO_DIR).string();
}
}  // namespace

// The index is the only link between an entry and its image, so the download and PreloadingImage()
// must use the same position in `cpData`. Index 0 has no number in its name; index 1 adds "1".
std::string CrossPromo::CacheFile(int index) {
    std::string name =
        std::string(PROMO_DATA_NAME) + (index > 0 ? std::to_string(index) : "") + PROMO_DATA_EXT;
    return (fs::path(CacheDir()) / name).string();
}

// ---- default promotion ----

Engine::Co CrossPromo::LoadDefaultData() {
    // Text and image load separately and either may be absent; HasDefaultCrossPromo() asks for
    // both.
    co_await StreamingAssets::GetStreamingAssetText(DEFAULT_DATA_PATH, [this](const std::string& text) {
        if (text.empty()) return;
        defaultData.response = Json::FromJsonText<SDK::CrossPromoResponse>(text);
        hasDefaultResponse = true;
    });
    co_await Engine::NextFrame();
    co_await StreamingAssets::GetStreamingAssetData(
        DEFAULT_IMAGE_PATH, [this](const std::vector<std::uint8_t>& b) {
            if (b.empty()) return;
            std::string error;
            if (auto image = Engine::DecodeImage(b, &error)) {
                defaultData.texture = std::make_shared<Engine::ImageData>(std::move(*image));
            } else {
                KitLog::Important(error, "[CROSSPROMOTE]");
            }
        });
    co_await Engine::NextFrame();
    // Has to come last, as it needs the resolution from the text and the size of the decoded
    // image.
    UpdateImageInfo(defaultData);
}

// Works out how many animation cells the image holds. A 1024 by 512 image with resolution
// "256x256" has a cell size of 256 and a grid of 4 by 2. Without an 'x' the whole string is read
// as the number, and a zero or negative one is ignored, which keeps the division below from using
// it.
void CrossPromo::UpdateImageInfo(CrossPromoData& data) {
    if (!data.texture) return;
    data.textureSize = {static_cast<float>(data.texture->width), static_cast<float>(data.texture->height)};
    const std::string& res = data.response.resolution;
    if (!res.empty()) {
        try {
            int cell = std::stoi(res.substr(0, res.find('x')));
            if (cell > 0) data.cellSize = cell;
        } catch (const std::exception&) {
            // not a number: keep the cell size
        }
    }
    data.gridSize = {data.textureSize.x / data.cellSize, data.textureSize.y / data.cellSize};
}

bool CrossPromo::HasDefaultCrossPromo() const {
    return defaultData.texture != nullptr && hasDefaultResponse;
}

// ---- fetch ----

void CrossPromo::CheckCrossPromoLink(const GameInfo* gameInfo) {
    // One fetch at a time: a call during a running one is dropped. The target is copied out, so
    // the coroutine does not hold on to gameInfo.
    if (!gameInfo || checkingSequence.IsRunning()) return;
    checkingSequence = StartCoroutine(CheckingCrossPromoLink(BackendTarget::From(*gameInfo)));
}

// Replaces the list in memory on success. On failure it drops both that list and the saved text,
// so unreadable text is not tried again at the next fetch.
bool CrossPromo::ParseList(const std::string& text) {
    try {
        cpResponses = JsonHelper::getJsonArray<SDK::CrossPromoResponse>(text);
        return true;
    } catch (const std::exception& e) {
        KitLog::Important(e.what(), "[CROSSPROMOTE]");
        cpResponses.reset();
        OfflineData::ClearKey(PROMO_SAVE);
        return false;
    }
}

Engine::Co CrossPromo::CheckingCrossPromoLink(BackendTarget target) {
    auto* device = SDK::DeviceInfo::Instance();
    SDK::CrossPromoRequest body;
    body.qbUid = device->QBUID();
    body.platform = device->Platform();
    body.bundleId = target.bundleId;
    auto request = BackendRequest::Post(target, PROMO_API, GetBodyRawFromSerializeClass(body));
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    if (BackendRequest::Failed(*request)) {
        KitLog::Error("Error: " + request->error(), TAG);
    } else if (request->responseCode() == 200) {
        std::string text = request->text();
        // Saved only after it parsed, so a bad reply is never stored as the fallback.
        if (ParseList(text)) OfflineData::SetString(PROMO_SAVE, text);
    }
    request.reset();

    // A failed request leaves a list from an earlier fetch in place, so the saved copy is read
    // only when memory holds none.
    if (!cpResponses) {
        std::string saved = OfflineData::GetString(PROMO_SAVE, "");
        if (!saved.empty()) ParseList(saved);
    }
    DisposeCPData();
    if (!cpResponses) {
        checkingSequence = {};
        co_return;
    }
    auto& list = *cpResponses;
    // Games not installed move to the front in their old order: A, B, C with B installed becomes
    // A, C, B and `kept` is 2. Nothing is erased, so a later fetch that reuses this list can judge
    // B afresh.
    auto keptEnd = std::stable_partition(list.begin(), list.end(), [](const SDK::CrossPromoResponse& r) {
        return !SDK::QuorbelSDK::IsAppInstalled(r.bundleId);
    });
    int kept = static_cast<int>(keptEnd - list.begin());

    std::error_code ec;
    // The error_code form reports a failure without throwing; the loop goes on, and each download
    // deals with a file it cannot create.
    fs::create_directories(CacheDir(), ec);
    if (ec) KitLog::Error(ec.message(), TAG);

    for (int i = 0; i < kept; ++i) {
        CrossPromoData entry;
        entry.response = list[i];
        // Added before the download and even without an image link, so that position i in `cpData`
        // always matches cache file i.
        cpData.push_back(entry);
        if (entry.response.imageLink.empty()) {
            co_await Engine::NextFrame();
            continue;
        }
        co_await DownloadingImage(entry.response.imageLink, i);
        co_await Engine::NextFrame();
        co_await Engine::NextFrame();
    }
    // Only the first image is decoded now; UpdateButton() loads the others when their turn comes,
    // which saves memory.
    if (!cpData.empty()) PreloadingImage(0);
    checkingSequence = {};
}

Engine::Co CrossPromo::DownloadingImage(std::string url, int index) {
    if (!Engine::IsWebUrl(url)) {  // a link from the network: never a local file
        KitLog::Error("Refused an image link that is not http(s): " + url, TAG);
        co_return;
    }
    std::string path = CacheFile(index);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // Write permission is added first so that a read-only file can be removed. If removal
        // fails, the code still tries to open the path for writing.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        if (!fs::remove(path, ec) || ec) {
            KitLog::Error("Cannot delete file: " + path + ".", "[ToFileDownloadHandler]");
        } else {
            KitLog::Warning("Delete old file : " + path);
        }
    }
    auto handler = std::make_unique<Engine::DownloadHandlerFile>(path);
    // Without a writable file there is nowhere to put the image, so no request is sent.
    if (!handler->isOpen()) {
        KitLog::Error("Cannot create file: " + path, "[ToFileDownloadHandler]");
        co_return;
    }
    KitLog::Warning("Create new file : " + path);
    auto request = std::make_unique<Engine::WebRequest>(url);
    request->SetDownloadHandler(std::move(handler));
    request->timeout = IMAGE_TIMEOUT;
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    // A failure is only logged. The entry stays in the list, and UpdateButton() passes over it if
    // no image can be decoded.
    if (request->result() != Engine::WebRequest::Result::SUCCESS) {
        KitLog::Error(request->error(), TAG);
        KitLog::Warning("File cancel : " + path);
    } else {
        KitLog::Warning("File completed : " + path);
    }
}

// Reads and decodes within the call, without waiting for a frame. A missing or unreadable file
// leaves the texture empty, which callers take to mean that there is no image.
void CrossPromo::PreloadingImage(int index) {
    if (index < 0 || index >= static_cast<int>(cpData.size())) return;
    auto bytes = Utils::LoadDataFile(CacheFile(index));
    if (!bytes) return;
    std::string error;
    auto image = Engine::DecodeImage(*bytes, &error);
    if (!image) {
        KitLog::Important(error.empty() ? "cannot decode " + CacheFile(index) : error, "[CROSSPROMOTE]");
        return;
    }
    cpData[index].texture = std::make_shared<Engine::ImageData>(std::move(*image));
    UpdateImageInfo(cpData[index]);
}

// This releases the list's share of each image; a button still showing one keeps its own.
void CrossPromo::DisposeCPData() {
    for (auto& e : cpData) e.texture.reset();
    cpData.clear();
}

// ---- rotation ----

int CrossPromo::Clamp(int index) const {
    // The list must not be empty: the upper bound would be -1, below the lower one, which
    // std::clamp does not allow. Callers check this first.
    return std::clamp(index, 0, static_cast<int>(cpData.size()) - 1);
}

// Apart from -1, an index outside the list is moved to its nearest end. The pointer leads into the
// vector, so it must not be kept across a wait or a change to `cpData`.
const CrossPromo::CrossPromoData* CrossPromo::Entry(int index) const {
    if (index == -1) return &defaultData;
    if (cpData.empty()) return nullptr;
    return &cpData[Clamp(index)];
}

bool CrossPromo::HasTexture(int index) const {
    const auto* e = Entry(index);
    return e && e->texture;
}

std::shared_ptr<Engine::ImageData> CrossPromo::GetTexture(int index) const {
    const auto* e = Entry(index);
    return e ? e->texture : nullptr;
}

Engine::Vec2 CrossPromo::GetGridSize(int index) const {
    const auto* e = Entry(index);
    return e ? e->gridSize : Engine::Vec2{};
}

std::string CrossPromo::GetGameName(int index) const {
    const auto* e = Entry(index);
    return e ? e->response.name : "";
}

void CrossPromo::UpdateButton(CrossPromoButton& button, bool) {
    if (!IsEnableCP) {
        button.Hide();
        return;
    }
    if (!cpData.empty()) {
        int n = static_cast<int>(cpData.size());
        // Brings any stored index into 0 to n - 1, as the list may have shrunk since. With n = 3,
        // 5 becomes 2, and -1 becomes 2 as well.
        int start = ((crossPromoIndex % n) + n) % n;
        // An entry whose image is only in the cache folder counts as having one: it is loaded here.
        auto hasImage = [this](int k) {
            if (!cpData[k].texture) PreloadingImage(k);
            return cpData[k].texture != nullptr;
        };
        int i = start;
        // Goes round the list at most once; back at the start without an image, the check below
        // fails and the default gets its chance.
        while (!hasImage(i)) {
            i = (i + 1) % n;
            if (i == start) break;
        }
        if (cpData[i].texture) {
            RecordImpression(i);
            button.SetContent(i);
            // Frees the image shown before, once the button has taken the new one. The comparison
            // with n guards against an index left from a longer list.
            if (lastPromoIndex >= 0 && lastPromoIndex != i && lastPromoIndex < n &&
                cpData[lastPromoIndex].texture) {
                cpData[lastPromoIndex].texture.reset();
            }
            lastPromoIndex = i;
            int next = (i + 1) % n;
            crossPromoIndex = next;
            // Decodes the next image ahead, so the following switch need not wait for it.
            if (next != i && !cpData[next].texture) PreloadingImage(next);
            return;
        }
    }
    if (HasDefaultCrossPromo()) {
        button.SetContent(-1);
    } else {
        button.Hide();
    }
}

// The default promotion is not counted: index -1 returns before anything is sent.
void CrossPromo::RecordImpression(int index) {
    if (index == -1 || cpData.empty()) return;
    const auto& r = cpData[Clamp(index)].response;
    SDK::TrackingManager::Instance()->SendCrossPromoEvent(SDK::EventsDef::IMPRESSION_CROSS_PROMO,
                                                          r.campaignId);
    if (cpResponses) Ping(r.impressionLink);
}

void CrossPromo::RecordClick(int index) {
    if (index == -1 || cpData.empty()) return;
    const auto& r = cpData[Clamp(index)].response;
    SDK::TrackingManager::Instance()->SendCrossPromoEvent(SDK::EventsDef::CLICKED_CROSS_PROMO, r.campaignId);
    if (cpResponses) Ping(r.clickedLink);
}

void CrossPromo::Ping(const std::string& url) {
    if (!Engine::IsWebUrl(url)) return;
    StartCoroutine(Pinging(url));
}

// Takes the URL by value because the entry it came from may be disposed of while the request runs.
// Waiting keeps the request alive until it is done; the outcome is ignored.
Engine::Co CrossPromo::Pinging(std::string url) {
    auto request = Engine::WebRequest::Get(url);
    request->timeout = 10;
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
}

void CrossPromo::OnCrossPromoTap(int index) {
    RecordClick(index);
    const CrossPromoData* e = Entry(index);
    if (!e) return;
    const auto& r = e->response;
    std::string url = "market://details?id=" + r.bundleId;
    // "%253D" is an equals sign encoded twice: one decoding leaves "%3D", the second "=". That way
    // it stays inside the referrer value and does not split the outer query.
    if (!r.campaignId.empty()) url += "&referrer=campaign_id%253D" + r.campaignId;
    Engine::Phone::OpenURL(url);
}

// ---- button ----

TextureST CrossPromoButton::CellST(int f, int rows, int columns) {
    TextureST st;
    if (rows <= 0 || columns <= 0) return st;
    st.scaleX = 1.0f / columns;
    st.scaleY = 1.0f / rows;
    st.offsetX = st.scaleX * static_cast<float>(f % columns);
    st.offsetY = st.scaleY * static_cast<float>(rows - 1 - f / columns);
    return st;
}

void CrossPromoButton::Serialize(Engine::Fields& f) {
    f("GameName", GameName);
    f("image", image);
    f("animator", animator);
    f("normalPanel", normalPanel);
    f("nativeAdPanel", nativeAdPanel);
    f("replacementObject", replacementObject);
}

namespace {
bool AnimatorActive(const Engine::Ref<Engine::Animator>& a) {
    return a && a->isActiveAndEnabled();
}
}  // namespace

void CrossPromoButton::SetContent(int index) {
    // Activated first, so that an animator on this object can pass the AnimatorActive() test at
    // the end.
    gameObject().SetActive(true);
    if (replacementObject) replacementObject->SetActive(false);
    if (nativeAdPanel) nativeAdPanel->SetActive(false);
    if (normalPanel) normalPanel->SetActive(true);
    index_ = index;
    auto* promo = CrossPromo::Instance();
    texture_ = promo ? promo->GetTexture(index) : nullptr;
    gameName_ = promo ? promo->GetGameName(index) : "";
    Engine::Vec2 grid = promo ? promo->GetGridSize(index) : Engine::Vec2{};
    // Rounds to the nearest whole count, so an image slightly off size, with a grid of 3.98, still
    // has 4 cells.
    crossPromoRow = static_cast<int>(std::lround(grid.y));
    crossPromoCol = static_cast<int>(std::lround(grid.x));
    crossPromoScale = (crossPromoRow > 0 && crossPromoCol > 0)
                          ? Engine::Vec2{1.0f / crossPromoCol, 1.0f / crossPromoRow}
                          : Engine::Vec2{1, 1};
    crossPromoTime = 0;
    crossPromoFrame = 0;
    hasContent_ = true;
    if (image) {
        image->texture = texture_ ? Engine::Texture::FromImage(Engine::Gfx::Image::FromStraightRgba(
                                        texture_->rgba.data(), texture_->width, texture_->height))
                                  : Engine::Texture();
    }
    if (GameName) GameName->SetLabelText(gameName_);
    // Comes after the row and column counts are set, since the cell rectangle is computed from
    // them.
    ShowCell(0);
    if (AnimatorActive(animator)) animator->SetTrigger("show");
}

void CrossPromoButton::Hide() {
    if (AnimatorActive(animator)) animator->SetTrigger("hide");
    gameObject().SetActive(false);
    if (replacementObject) replacementObject->SetActive(true);
    // From here on Update() and OnButtonPressed() do nothing until SetContent() runs again.
    hasContent_ = false;
    texture_.reset();
    if (image) image->texture = Engine::Texture();
}

void CrossPromoButton::ShowCell(int f) {
    textureST_ = CellST(f, crossPromoRow, crossPromoCol);
    if (image)
        image->uvRect =
            Engine::Rect(textureST_.offsetX, textureST_.offsetY, textureST_.scaleX, textureST_.scaleY);
}

void CrossPromoButton::Update() {
    if (!hasContent_ || index_ == NATIVE_AD_INDEX) return;
    crossPromoTime += Engine::Time::deltaTime();
    int before = crossPromoFrame;
    // A long frame may skip several cells, and the time left over carries into the next frame, so
    // the speed does not depend on the frame rate.
    while (crossPromoTime > CROSS_PROMO_FRAME_TIME) {
        crossPromoTime -= CROSS_PROMO_FRAME_TIME;
        ++crossPromoFrame;
    }
    int cells = crossPromoRow * crossPromoCol;
    // Wraps to the first cell: with 8 cells, frame 8 becomes 0. The test avoids a modulo by zero
    // when no grid is known.
    if (cells > 0) crossPromoFrame %= cells;
    if (crossPromoFrame != before) ShowCell(crossPromoFrame);
}

void CrossPromoButton::OnButtonPressed() {
    if (!hasContent_ || index_ == NATIVE_AD_INDEX) return;
    if (auto* promo = CrossPromo::Instance()) promo->OnCrossPromoTap(index_);
}

}  // namespace Quorbel
