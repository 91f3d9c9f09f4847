/*
 * Reads the page's list of fonts to fetch later, checks it, hands its entries to LateFonts and
 * fetches a file when LateFonts calls for it. ExpectListed builds the whole checked list before it
 * stores it in g_listed and registers the entries. An entry's index in g_listed is its id: the
 * registered callback passes it to the JavaScript fetch, which hands it back to
 * quartet_late_font_done, and that passes the result on to LateFonts::Arrived. The order of
 * g_listed must therefore hold while a fetch is under way.
 */
#include "platform/text/web_late_fonts.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"
#include "platform/text/late_fonts.h"

namespace Engine::Text::WebLateFonts {

namespace {

// 64 MiB, or 67108864 bytes; an entry that lists more fails the whole list.
constexpr int64_t MAX_FONT_BYTES = int64_t{64} << 20;

constexpr size_t MAX_RANGES = 100000;

// One checked entry. `file` is the name as listed, used in the URL and the log; `path` is where
// the fetched file is written; `integrity` is the digest in the form fetch takes. `standIn` stays
// empty when the entry names none.
struct Listed {
    std::string file, path, integrity, standIn;
    int64_t bytes = 0;
    LateFonts::Coverage coverage;
};
std::vector<Listed> g_listed;

// Fetches `url` from the page's own origin; only a whole body of the listed size and digest is written
// (under a temporary name first, then moved into place). Reports with quartet_late_font_done(id, ok).
// Module.quartetFonts records each file's state and time ({state, ms}) for tests and the benchmark.
// clang-format off
EM_JS(void, quartet_late_font_fetch, (int id, const char* url, const char* path, const char* integrity,
                                      double bytes), {
    const u = UTF8ToString(url), p = UTF8ToString(path), sri = UTF8ToString(integrity);
    const fonts = Module['quartetFonts'] = Module['quartetFonts'] || {};
    const start = performance.now();
    fonts[u] = {state : 'fetching', ms : 0};
    fetch(u, {mode : 'same-origin', credentials : 'same-origin', integrity : sri})
        .then((r) => {
            if (!r.ok) throw new Error('HTTP ' + r.status);
            return r.arrayBuffer();
        })
        .then((body) => {
            if (body.byteLength !== bytes) throw new Error(body.byteLength + ' bytes, not ' + bytes);
            FS.mkdirTree(p.substring(0, p.lastIndexOf('/')));
            FS.writeFile(p + '.part', new Uint8Array(body));
            FS.rename(p + '.part', p);
            fonts[u] = {state : 'arrived', ms : performance.now() - start};
            Module['_quartet_late_font_done'](id, 1);
        })
        .catch((e) => {
            console.warn('font ' + u + ' could not be fetched: ' + e);
            fonts[u] = {state : 'failed', ms : performance.now() - start};
            Module['_quartet_late_font_done'](id, 0);
        });
});
// clang-format on

// A name inside the font folder: letters, digits, "_", "-" and "." in parts joined by "/", none of them
// "." or "..", neither absolute nor empty.
bool PlainRelativeName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    size_t start = 0;
    // With `<=` the loop still runs after a trailing slash: for "a/" the second part starts at 2,
    // the name's size, comes out empty and fails the name.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '_' || c == '-' || c == '.';
            if (!ok) return false;
        }
        if (slash == name.size()) break;
        start = slash + 1;
    }
    return true;
}

// Checks the form of a digest, not its value: 32 bytes in base64 are 43 characters and one "=" of
// padding, 44 in all.
bool Base64Digest(std::string_view text) {
    if (text.size() != 44 || text.back() != '=') return false;
    for (char c : text.substr(0, 43)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '+' || c == '/';
        if (!ok) return false;
    }
    return true;
}

// The code points a font covers: sorted, disjoint [first, last] pairs of Unicode scalar values.
bool ReadCoverage(const nlohmann::json& ranges, LateFonts::Coverage& out) {
    if (!ranges.is_array() || ranges.size() > MAX_RANGES) return false;
    for (const auto& r : ranges) {
        if (!r.is_array() || r.size() != 2 || !r[0].is_number_unsigned() || !r[1].is_number_unsigned())
            return false;
        const uint64_t first = r[0].get<uint64_t>(), last = r[1].get<uint64_t>();
        // Compared as 64-bit numbers before the casts below, so a huge value cannot wrap into
        // range. Pairs may touch, as [1, 5] and [6, 9] do; [1, 5] and [5, 9] overlap and fail. On
        // failure `out` keeps the pairs read so far, and ExpectListed drops it.
        if (first > last || last > 0x10FFFF || (!out.empty() && first <= out.back().second)) return false;
        out.emplace_back(static_cast<char32_t>(first), static_cast<char32_t>(last));
    }
    return true;
}

}  // namespace

// The fetch's JavaScript calls this by its C name, hence extern "C" and the attribute that keeps
// it in the build. An id outside the list is ignored. LateFonts is told of a failed fetch as well
// as of a good one.
extern "C" EMSCRIPTEN_KEEPALIVE void quartet_late_font_done(int id, int ok) {
    if (id < 0 || id >= static_cast<int>(g_listed.size())) return;
    const Listed& f = g_listed[static_cast<size_t>(id)];
    if (ok) {
        Log::Info("font " + f.file + " arrived");
    } else {
        Log::Warning("font " + f.file + " could not be fetched; its glyphs are missing until a later try");
    }
    LateFonts::Arrived(f.path, ok != 0);
}

bool ExpectListed(const std::string& listPath, const std::string& fontsDir, const std::string& standInDir,
                  std::string* error) {
    const auto fail = [&](std::string message) {
        if (error) *error = "late fonts " + listPath + ": " + std::move(message);
        return false;
    };
    std::string text, why;
    if (!ReadRegularFile(listPath, text, MAX_FILE_BYTES, why)) return fail(why);
    nlohmann::json list;
    try {
        list = JsonDepth::Parse(text);
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!list.is_array()) return fail("not a list");
    // Entries gather here first, so a bad one returns before g_listed or LateFonts has changed.
    std::vector<Listed> listed;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string where = "[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("file") || !e["file"].is_string() ||
            !PlainRelativeName(e["file"].get<std::string>()))
            return fail(where + " needs a file named relative to the font folder");
        // A number too large for int64_t turns negative in the conversion and fails the `<= 0`
        // test.
        if (!e.contains("bytes") || !e["bytes"].is_number_integer() || e["bytes"].get<int64_t>() <= 0 ||
            e["bytes"].get<int64_t>() > MAX_FONT_BYTES)
            return fail(where + " needs its size in bytes (at most 64 MiB)");
        if (!e.contains("sha256") || !e["sha256"].is_string() ||
            !Base64Digest(e["sha256"].get<std::string>()))
            return fail(where + " needs its SHA-256 digest in base64");
        LateFonts::Coverage coverage;
        if (e.contains("ranges") && !ReadCoverage(e["ranges"], coverage))
            return fail(where + ": 'ranges' must be sorted, disjoint [first, last] code point pairs");
        std::string standIn;
        if (e.contains("standIn")) {
            if (!e["standIn"].is_string() || !PlainRelativeName(e["standIn"].get<std::string>()))
                return fail(where + ": 'standIn' must name a file relative to the stand-ins' folder");
            standIn = standInDir + "/" + e["standIn"].get<std::string>();
        }
        Listed f;
        f.coverage = std::move(coverage);
        f.standIn = std::move(standIn);
        f.file = e["file"].get<std::string>();
        f.path = fontsDir + "/" + f.file;
        // The Subresource Integrity form: the hash's name, a dash and the base64 digest. The
        // browser's fetch rejects a body that does not match it.
        f.integrity = "sha256-" + e["sha256"].get<std::string>();
        f.bytes = e["bytes"].get<int64_t>();
        listed.push_back(std::move(f));
    }
    // Stored before registering, because each callback looks its entry up in g_listed when it
    // runs; it captures the index, not the entry.
    g_listed = std::move(listed);
    for (size_t i = 0; i < g_listed.size(); ++i) {
        LateFonts::Expect(
            g_listed[i].path,
            [i](const std::string&) {
                const Listed& f = g_listed[i];
                // Relative to the page: the page's own origin, beside index.data.
                const std::string url = "fonts/" + f.file;
                // The JavaScript side copies the strings before it starts the fetch, so `url` may
                // go when this call returns. A double holds the size exactly, since the limit of
                // 2^26 is far below 2^53.
                quartet_late_font_fetch(static_cast<int>(i), url.c_str(), f.path.c_str(), f.integrity.c_str(),
                                        static_cast<double>(f.bytes));
            },
            g_listed[i].coverage, g_listed[i].standIn);
    }
    return true;
}

}  // namespace Engine::Text::WebLateFonts
