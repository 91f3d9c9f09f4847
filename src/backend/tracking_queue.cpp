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

bool TrackingQueue::Save(const std::string& path, std::string& error) const {
    std::error_code ec;
    if (events_.empty()) {
        std::filesystem::remove(path, ec);
        if (ec) error = ec.message();
        return !ec;
    }
    try {
        std::vector<TrackingEvent> list(events_.begin(), events_.end());
        auto bytes = Engine::RecordFile::Encode(RecordTypeName<std::vector<TrackingEvent>>::Get(),
                                                detail::RecordFields(list));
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
