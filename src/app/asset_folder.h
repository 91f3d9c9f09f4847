#pragma once
// Finds the folder of the game's content for the game binary, so that the same binary plays from a
// checkout's build folder, from an installed package and from a package merely unpacked somewhere.
#include <string>

namespace Quartet {

// Where the content is looked for, in order:
//   1. `given` (the --assets flag), when not empty: always that folder, whatever lies elsewhere;
//   2. beside the binary, as a package lays it out: <prefix>/games/quartet reads
//      <prefix>/share/games/puzzle-quartet;
//   3. the checkout the binary was built from, when the binary still lies in that build's folder.
// A folder counts when it holds the build's scene list (Scenes/build.json). Returns the folder found, or an
// empty string with `error` naming what was tried.
std::string FindAssetsFolder(const std::string& given, std::string& error);

}  // namespace Quartet
