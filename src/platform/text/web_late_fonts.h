#pragma once
// The page's late fonts: the font files the build left out of the page's data, fetched from the page's own
// origin the first time a label needs one of their glyphs (see late_fonts.h). The build lists them in a
// JSON file packed with the data:
//
//   [ { "file": "wqy/wqy-microhei.ttc", "bytes": 5177387, "sha256": "BASE64",
//       "ranges": [[32, 126], ...], "standIn": "wqy/wqy-microhei.ttc" } ]
//
// Each lies beside the page as fonts/FILE and is taken only whole, of that size and that digest, into the
// page's font folder. "ranges" (optional) are the code points it covers, so that a glyph it lacks fetches
// nothing; "standIn" (optional) names a packed subset of it in the stand-ins' folder, drawn from until it
// is there (the language screen's names).
#include <string>

namespace Engine::Text::WebLateFonts {

// Reads the list at `listPath` and names each file as a late font under `fontsDir`, its stand-in under
// `standInDir`. False with a message
// on a list that cannot be read or an entry that is not a plain relative name, a size or a digest; no
// entry of a bad list is named.
bool ExpectListed(const std::string& listPath, const std::string& fontsDir, const std::string& standInDir,
                  std::string* error);

}  // namespace Engine::Text::WebLateFonts
