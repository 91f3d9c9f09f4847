// Input scripts: any text parses into a script or is refused with a reason.
#include "fuzz_support.h"
#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    Engine::InputScript script;
    std::string error;
    bool ok = Engine::InputScript::Parse(Fuzz::Text(data, size), script, &error);
    Fuzz::Require(ok || !error.empty(), "a refused script says why");
    if (ok) {
        for (size_t i = 1; i < script.actions.size(); ++i)
            Fuzz::Require(script.actions[i - 1].time <= script.actions[i].time, "actions are sorted by time");
        script.Mismatches("1.0.0", "PullThePin_1");
    }
    return 0;
}
