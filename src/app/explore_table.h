#pragma once
#include <string>

namespace Quartet {

// `quartet-levelcheck --explore`: explores every pin-pulling level of the build that has a solution (or only
// `level`) with `jobs` processes, prints what each play found and the rules each level breaks, and returns
// the process exit code (1 when a level breaks a rule).
int ExploreMain(const std::string& assets, const std::string& level, int jobs);

}  // namespace Quartet
