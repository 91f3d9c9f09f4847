#pragma once
// Faults the local backend can play, per endpoint, so tests can see the client's fall-backs.
//
// A fault is given as PATH=MODE, where PATH is an endpoint path without its leading "/" ("rc/config",
// "config" for the configuration files, "game/proxy", ...) or "*" for every endpoint, and MODE is one of:
//   fail        answer 500
//   status:N    answer with status N and an empty JSON object
//   delay:MS    wait MS milliseconds, then answer normally
//   hang        wait the hang time (far beyond any client time-out), then answer normally
//   malformed   answer 200 with a body that is not JSON
//   empty       answer 200 with an empty body
//   oversize    answer 200 with a body of 9 MiB

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DevBackend {

struct Fault {
    enum class KIND { FAIL, WITH_STATUS, DELAY, HANG, MALFORMED, EMPTY, OVERSIZE };
    KIND kind = KIND::FAIL;
    int value = 0;  // status code or delay in ms
};

class FaultPlan {
public:
    // Parses the PATH=MODE texts; on a bad one returns false and stores the reason in `error`.
    bool Parse(const std::vector<std::string>& texts, std::string& error);
    // The fault for an endpoint path (without the leading "/"), if any.
    std::optional<Fault> For(const std::string& path) const;

private:
    std::map<std::string, Fault> faults_;
};

}  // namespace DevBackend
