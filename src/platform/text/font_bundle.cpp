/*
 * Turns a JSON manifest into two maps, fonts and materials, keyed by lower-case name, and hands
 * out shared objects from them. Loading checks the whole manifest and resolves each font path but
 * opens no font; LoadFont opens one on its first request and keeps it in its entry. Materials are
 * read before fonts because a font entry may name one, and that name is checked on the spot.
 * Unload empties both maps and is final for the bundle.
 */
#include "platform/text/font_bundle.h"

#include <nlohmann/json.hpp>

#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"
#include "platform/text/late_fonts.h"

namespace Engine::Text {

// Changes only A to Z, whatever the locale; the bytes of other UTF-8 letters pass through, so
// names that differ in the case of an accented letter stay different.
std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

namespace {

// A missing key counts as success and leaves the default colour in place, so only a value that is
// present but malformed fails.
bool ReadColor(const nlohmann::json& object, const char* key, Rgba8& out, std::string* error) {
    if (!object.contains(key)) return true;
    const auto& value = object.at(key);
    if (!value.is_string() || !ParseHexColor(value.get<std::string>(), out)) {
        if (error) *error = std::string("material field '") + key + "' must be a colour like \"#RRGGBB\"";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<FontBundle> FontBundle::LoadFromFile(const std::string& manifestPath, std::string* error) {
    std::string text, why;
    if (!ReadRegularFile(manifestPath, text, MAX_FILE_BYTES, why)) {
        if (error)
            *error = "cannot read font bundle '" + manifestPath + "'" + (why.empty() ? "" : ": " + why);
        return nullptr;
    }
    // The parser's message is collected apart so that the manifest's path can be put in front of
    // it.
    std::string inner;
    auto bundle = LoadFromString(text, &inner);
    if (!bundle && error) *error = "font bundle '" + manifestPath + "': " + inner;
    return bundle;
}

// The first fault ends the load, and the half-filled bundle is dropped with it, so a caller gets a
// fully checked bundle or nullptr.
std::shared_ptr<FontBundle> FontBundle::LoadFromString(std::string_view manifest, std::string* error) {
    const auto fail = [&](std::string message) -> std::shared_ptr<FontBundle> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    nlohmann::json root;
    // Only parsing runs inside the try. The type checks ahead of each get further down are what
    // keep a wrongly typed field from throwing out of this function.
    try {
        root = JsonDepth::Parse(manifest);
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object()) return fail("the manifest must be a JSON object");

    auto bundle = std::shared_ptr<FontBundle>(new FontBundle());
    if (root.contains("materials")) {
        const auto& materials = root.at("materials");
        if (!materials.is_array()) return fail("'materials' must be a list");
        for (size_t i = 0; i < materials.size(); ++i) {
            const auto& m = materials[i];
            if (!m.is_object() || !m.contains("name") || !m.at("name").is_string()) {
                return fail("materials[" + std::to_string(i) + "] needs a name");
            }
            auto material = std::make_shared<TextMaterial>();
            material->name = m.at("name").get<std::string>();
            std::string colorError;
            if (!ReadColor(m, "faceColor", material->faceColor, &colorError) ||
                !ReadColor(m, "outlineColor", material->outlineColor, &colorError)) {
                return fail("materials[" + std::to_string(i) + "]: " + colorError);
            }
            if (m.contains("outlineWidth")) {
                if (!m.at("outlineWidth").is_number()) {
                    return fail("materials[" + std::to_string(i) + "]: 'outlineWidth' must be a number");
                }
                const float width = m.at("outlineWidth").get<float>();
                if (width < 0.0f || width > 0.5f) {
                    return fail("materials[" + std::to_string(i) + "]: 'outlineWidth' must lie in 0..0.5");
                }
                material->outlineWidth = width;
            }
            // Names that differ only in ASCII case share one key, and the later entry replaces the
            // earlier one.
            bundle->materials_[ToLowerAscii(material->name)] = std::move(material);
        }
    }
    if (!root.contains("fonts") || !root.at("fonts").is_array() || root.at("fonts").empty()) {
        return fail("'fonts' must be a list of at least one font");
    }
    const auto& fonts = root.at("fonts");
    for (size_t i = 0; i < fonts.size(); ++i) {
        const auto& f = fonts[i];
        const std::string where = "fonts[" + std::to_string(i) + "]";
        if (!f.is_object() || !f.contains("name") || !f.at("name").is_string() || !f.contains("file") ||
            !f.at("file").is_string()) {
            return fail(where + " needs a name and a file");
        }
        FontEntry entry;
        std::string resolveError;
        // Resolving here makes a missing file fail the load rather than the first draw. A file
        // still to arrive passes, as it resolves to its future place.
        entry.path = ResolveFontFile(f.at("file").get<std::string>(), &resolveError);
        if (entry.path.empty()) return fail(where + ": " + resolveError);
        if (f.contains("index")) {
            // The integer test comes first, so 1.5 or "1" is refused before get is reached.
            if (!f.at("index").is_number_integer() || f.at("index").get<int>() < 0) {
                return fail(where + ": 'index' must be a face number");
            }
            entry.index = f.at("index").get<int>();
        }
        if (f.contains("material")) {
            if (!f.at("material").is_string()) return fail(where + ": 'material' must be a name");
            // Lowered in the same way as the keys of materials_, or the lookup below would miss
            // names written in mixed case.
            entry.material = ToLowerAscii(f.at("material").get<std::string>());
            if (!bundle->materials_.count(entry.material)) {
                return fail(where + ": material '" + f.at("material").get<std::string>() + "' is not listed");
            }
        }
        // An optional line box, in fractions of the font size above and below the baseline.
        for (auto [key, value] :
             {std::pair{"lineAscent", &entry.lineAscent}, {"lineDescent", &entry.lineDescent}}) {
            // An absent key leaves 0, which tells FontAsset to use the face's own metrics.
            if (!f.contains(key)) continue;
            const auto& v = f.at(key);
            // Zero is refused because it already means "not set": 1.1 passes, 0 and 4.5 fail.
            if (!v.is_number() || !(v.get<double>() > 0.0 && v.get<double>() <= 4.0)) {
                return fail(where + ": '" + key + "' must be a number in 0..4");
            }
            *value = v.get<float>();
        }
        bundle->fonts_[ToLowerAscii(f.at("name").get<std::string>())] = std::move(entry);
    }
    return bundle;
}

std::shared_ptr<FontAsset> FontBundle::LoadFont(std::string_view name, std::string* error) {
    if (!loaded_) {
        if (error) *error = "the font bundle was unloaded";
        return nullptr;
    }
    auto it = fonts_.find(ToLowerAscii(name));
    if (it == fonts_.end()) {
        if (error) *error = "no font named '" + std::string(name) + "' in the bundle";
        return nullptr;
    }
    FontEntry& entry = it->second;
    // A font asked for by name is about to draw: a file still to arrive is fetched now, not at its first
    // glyph.
    LateFonts::Need(entry.path);
    // A failed open leaves the entry empty, so the next request tries again; after a success the
    // same object is returned each time.
    if (!entry.font) {
        entry.font = FontAsset::Open(std::string(name), entry.path, entry.index, error);
        if (!entry.font) return nullptr;
        entry.font->lineAscent = entry.lineAscent;
        entry.font->lineDescent = entry.lineDescent;
        if (!entry.material.empty()) {
            // The at() finds its key: loading refused unlisted materials, and Unload clears the
            // fonts together with the materials. Fonts that name the same material share one
            // object, so a change to it shows in all of them.
            entry.font->material = materials_.at(entry.material);
        } else {
            // Without a named material the font gets one of its own, with the default white face
            // and no outline.
            entry.font->material = std::make_shared<TextMaterial>();
            entry.font->material->name = std::string(name) + " Material";
        }
    }
    return entry.font;
}

std::shared_ptr<TextMaterial> FontBundle::LoadMaterial(std::string_view name) const {
    if (!loaded_) return nullptr;
    auto it = materials_.find(ToLowerAscii(name));
    return it == materials_.end() ? nullptr : it->second;
}

void FontBundle::Unload() {
    fonts_.clear();
    materials_.clear();
    // Nothing sets this back to true, so later requests report an unloaded bundle rather than an
    // unknown name.
    loaded_ = false;
}

}  // namespace Engine::Text
