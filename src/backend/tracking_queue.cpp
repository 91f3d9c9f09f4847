#include "backend/tracking_queue.h"

#include <chrono>
#include <filesystem>

#include "backend/record_io.h"

namespace Quorbel::SDK {

void TrackingQueue::Push(TrackingEvent event) {
    events_.push_back(std::move(event));
    while (events_.size() > cap_) events_.pop_front();
}

std::vector<TrackingEvent> TrackingQueue::Take(size_t count) {
    std::vector<TrackingEvent> batch;
    while (batch.size() < count && !events_.empty()) {
        batch.push_back(std::move(events_.front()));
        events_.pop_front();
    }
    return batch;
}

void TrackingQueue::Requeue(std::vector<TrackingEvent> batch) {
    for (auto& e : batch) Push(std::move(e));
}

bool TrackingQueue::Load(const std::string& path, std::string& error) {
    events_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    try {
        auto list = LoadFileFullPath<std::vector<TrackingEvent>>(path);
        for (auto& e : list) Push(std::move(e));
        return true;
    } catch (const std::exception& e) {
        events_.clear();
        error = e.what();
        return false;
    }
}

namespace {
// How many of the oldest events to leave out so that the list record of the rest stays within a record
// file's limit. A list encodes as a fixed head, the array's length (one to nine bytes) and its events' own
// encodings one after another, so the count follows from the events' sizes, newest first.
size_t OldestBeyondTheLimit(const std::vector<TrackingEvent>& list) {
    using Engine::RecordFile::MAX_BYTES;
    const std::string type = RecordTypeName<std::vector<TrackingEvent>>::Get();
    const size_t head =
        Engine::RecordFile::Encode(type, detail::RecordFields(std::vector<TrackingEvent>{})).size();
    size_t total = head + 8;  // the empty array's length byte is counted in `head`
    size_t kept = 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it, ++kept) {
        total += nlohmann::ordered_json::to_cbor(Json::ToJsonValue(*it)).size();
        if (total > MAX_BYTES) break;
    }
    return list.size() - kept;
}
}  // namespace

bool TrackingQueue::Save(const std::string& path, std::string& error) const {
    std::error_code ec;
    if (events_.empty()) {
        std::filesystem::remove(path, ec);
        if (ec) error = ec.message();
        return !ec;
    }
    try {
        const std::string type = RecordTypeName<std::vector<TrackingEvent>>::Get();
        std::vector<TrackingEvent> list(events_.begin(), events_.end());
        std::vector<std::uint8_t> bytes;
        if (!Engine::RecordFile::TryEncode(type, detail::RecordFields(list), bytes)) {
            const size_t drop = OldestBeyondTheLimit(list);
            KitLog::Error(path + ": the " + std::to_string(drop) + " oldest of " +
                          std::to_string(list.size()) +
                          " events do not fit in a record file and are not saved");
            list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
            bytes = Engine::RecordFile::Encode(type, detail::RecordFields(list));
        }
        return Engine::RecordFile::WriteAtomic(path, bytes, &error);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::int64_t TrackingQueue::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Quorbel::SDK
