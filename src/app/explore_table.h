#pragma once
#include <string>

namespace Quartet {

// `quartet-levelcheck --explore`: explores every pin-pulling level that has a solution, in the configured
// order (or only `level`), with `jobs` processes; prints what each level's plays found and the rules it
// breaks, then what only the whole list shows (layouts alike, difficulty along the list, the item kinds each
// level turns on). With `tablePath`, the summary table replaces the one between its marker lines in that
// file (the README). Returns the process exit code: 1 when a rule is broken.
int ExploreMain(const std::string& assets, const std::string& level, int jobs, const std::string& tablePath);

}  // namespace Quartet
