#pragma once
// Font files that arrive after start-up. A platform that starts without some of its fonts (the web page
// carries only the Latin ones and fetches the others when a language first needs them) names each such file
// here before any font is opened, with the code points it covers when known and a stand-in: a small file at
// hand with a few of its glyphs (the language screen's names), drawn from until the file is there. Such a
// file resolves to the place it will lie in; a font opened on it has only its stand-in's glyphs until it
// is there, and the first other glyph it covers that is asked of it starts its fetch. Text laid out while a
// font was on its way is laid out again when Generation() moves on: each arrival (or failed fetch) is one
// step of it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Text::LateFonts {

// Starts the transfer of the file at `path`; the platform reports back with Arrived(path, ok).
using Fetcher = std::function<void(const std::string& path)>;

// The code points a file covers, as sorted, disjoint first-last ranges; empty: not known (any may be there).
using Coverage = std::vector<std::pair<char32_t, char32_t>>;

// Names a file that will lie at `path`, fetched by `fetch` when first needed; `standIn` (optional) names a
// file at hand with some of its glyphs, drawn from until then.
void Expect(const std::string& path, Fetcher fetch, Coverage coverage = {}, std::string standIn = {});
// Whether the named file at `path` may have `cp` (true for a file not named or of unknown coverage).
bool MayHave(const std::string& path, char32_t cp);
// The stand-in of a named file that has not arrived; empty without one.
std::string StandIn(const std::string& path);
// Whether `path` is a named file that has not arrived (waiting, on its way or failed).
bool IsExpected(const std::string& path);
// Whether `path` is a named file not yet there that can still arrive: not asked for yet, or on its way.
bool IsOnItsWay(const std::string& path);
// A glyph of `path` is wanted: starts the fetch unless it is on its way or failed a moment ago.
void Need(const std::string& path);
// The platform's report: the file lies at its path now (ok), or it could not be fetched (tried again on a
// later need, RETRY_SECONDS after the failure).
void Arrived(const std::string& path, bool ok);
inline constexpr double RETRY_SECONDS = 10.0;
// One step per arrival or failure; text laid out at an older step is laid out again.
uint64_t Generation();
// Forgets every named file (for tests).
void Reset();

}  // namespace Engine::Text::LateFonts
