#include "platform/phone/haptic_feedback.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace Engine::Phone {

namespace {
constexpr int KIND_COUNT = static_cast<int>(UIFeedbackType::Soft) + 1;

struct HapticState {
    std::array<int, KIND_COUNT> counts{};
    std::vector<std::pair<int, HapticFeedback::Listener>> listeners;
    int nextId = 1;
};
HapticState& S() {
    static HapticState s;
    return s;
}
// Index of a real pulse kind, or -1.
int KindIndex(UIFeedbackType type) {
    int v = static_cast<int>(type);
    return v >= 0 && v < KIND_COUNT ? v : -1;
}
}  // namespace

void HapticFeedback::Generate(UIFeedbackType type) {
    int i = KindIndex(type);
    if (i < 0) return;
    ++S().counts[i];
    // Listeners added or removed by a listener do not disturb this walk; a removed one is not called.
    std::vector<int> ids;
    for (const auto& [id, f] : S().listeners) ids.push_back(id);
    for (int id : ids) {
        auto it = std::find_if(S().listeners.begin(), S().listeners.end(),
                               [id](const auto& l) { return l.first == id; });
        if (it == S().listeners.end() || !it->second) continue;
        Listener f = it->second;  // the listener may remove itself while running
        f(type);
    }
}

int HapticFeedback::Count(UIFeedbackType type) {
    int i = KindIndex(type);
    return i < 0 ? 0 : S().counts[i];
}

int HapticFeedback::TotalCount() {
    int total = 0;
    for (int c : S().counts) total += c;
    return total;
}

int HapticFeedback::AddListener(Listener listener) {
    int id = S().nextId++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void HapticFeedback::RemoveListener(int id) {
    std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; });
}

void HapticFeedback::Reset() {
    S().counts.fill(0);
    S().listeners.clear();
}

}  // namespace Engine::Phone
