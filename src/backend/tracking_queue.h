#pragma once
// The main tracking queue: events oldest first, at most MAX_QUEUE kept, saved to and loaded from its
// record file. TrackingManager drives it; it holds no timers and sends nothing itself.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "backend/backend_records.h"

namespace Quorbel::SDK {

class TrackingQueue {
public:
    static constexpr size_t MAX_QUEUE = 3000;

    explicit TrackingQueue(size_t cap = MAX_QUEUE) : cap_(cap) {}

    // Appends one event; drops the oldest while more than the cap are held.
    void Push(TrackingEvent event);
    // Removes and returns up to `count` events from the head.
    std::vector<TrackingEvent> Take(size_t count);
    // Appends a batch that could not be delivered, in order, behind everything queued since.
    void Requeue(std::vector<TrackingEvent> batch);

    size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    const std::deque<TrackingEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }

    // Replaces the queue with the list of a record file. Returns false (queue left empty) and sets `error`
    // when the file exists but cannot be read; a missing file is an empty queue.
    bool Load(const std::string& path, std::string& error);
    // Writes the queue as one list record, or deletes the file when the queue is empty.
    bool Save(const std::string& path, std::string& error) const;

    // Milliseconds since 1970-01-01 UTC, truncated.
    static std::int64_t NowMs();

private:
    size_t cap_;
    std::deque<TrackingEvent> events_;
};

}  // namespace Quorbel::SDK
