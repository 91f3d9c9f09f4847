#pragma once
// Haptic pulse requests. A phone build would hand them to the vibration motor; the desktop has none, so a
// request is only recorded: counted per kind and passed to the listeners (tests, a debug overlay). Nothing
// vibrates. Main thread only.

#include <functional>

namespace Engine::Phone {

// Kinds of pulse, with the values the phone's feedback generators use.
enum class UIFeedbackType {
    NONE = -1,
    Selection = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Error = 6,
    Soft = 7,
};

class HapticFeedback {
public:
    // Requests one pulse. NONE, and values outside the kinds above, ask for nothing and are not recorded.
    static void Generate(UIFeedbackType type);

    // Pulses requested of a kind since the start (or the last Reset); 0 for NONE and unknown values.
    static int Count(UIFeedbackType type);
    // Pulses requested of every kind.
    static int TotalCount();

    // Called with the kind of each recorded request. A listener may add or remove listeners while called;
    // those added then hear the next request. Returns an id for RemoveListener (removing an unknown id does
    // nothing).
    using Listener = std::function<void(UIFeedbackType)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Clears the counts and the listeners.
    static void Reset();
};

}  // namespace Engine::Phone
