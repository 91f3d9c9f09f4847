/*
 * Turns PATH=MODE texts into a map from endpoint path to a single fault, then looks faults up in
 * it. Parse fills the map, so For finds nothing until it has run. Parsing stops at the first bad
 * text.
 */
#include "fault_plan.h"

#include <charconv>

namespace DevBackend {

namespace {
// The whole string must be a number: "50x", an empty string or a value too large for int all fail.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

bool FaultPlan::Parse(const std::vector<std::string>& texts, std::string& error) {
    for (const std::string& text : texts) {
        auto eq = text.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "fault \"" + text + "\" is not PATH=MODE";
            return false;
        }
        std::string path = text.substr(0, eq);
        std::string mode = text.substr(eq + 1);
        // "/rc/config" and "rc/config" thus share one key, in the form For looks up.
        if (!path.empty() && path[0] == '/') path.erase(0, 1);
        Fault f;
        if (mode == "fail") {
            f.kind = Fault::KIND::FAIL;
        } else if (mode == "hang") {
            f.kind = Fault::KIND::HANG;
        } else if (mode == "malformed") {
            f.kind = Fault::KIND::MALFORMED;
        } else if (mode == "empty") {
            f.kind = Fault::KIND::EMPTY;
        } else if (mode == "oversize") {
            f.kind = Fault::KIND::OVERSIZE;
        } else if (mode.rfind("status:", 0) == 0 && ParseInt(mode.substr(7), f.value) && f.value >= 100 &&
                   f.value <= 599) {
            f.kind = Fault::KIND::WITH_STATUS;
        } else if (mode.rfind("delay:", 0) == 0 && ParseInt(mode.substr(6), f.value) && f.value >= 0) {
            f.kind = Fault::KIND::DELAY;
        } else {
            error = "fault mode \"" + mode + "\" is unknown";
            return false;
        }
        // A later text for the same path replaces the earlier one.
        faults_[path] = f;
    }
    return true;
}

// An exact entry wins over "*": given "*=fail" and "config=delay:50", config is delayed and other
// paths fail.
std::optional<Fault> FaultPlan::For(const std::string& path) const {
    if (auto it = faults_.find(path); it != faults_.end()) return it->second;
    if (auto it = faults_.find("*"); it != faults_.end()) return it->second;
    return std::nullopt;
}

}  // namespace DevBackend
