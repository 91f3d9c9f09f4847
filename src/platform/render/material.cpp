/*
 * Properties live in maps keyed by name, one per value type, with keywords in a set. Serialize
 * turns the maps into lists of named entries for the file and folds them back in after a load.
 * Lookups fall back to a default without adding an entry, and a clone gets its own copy of every
 * table.
 */
#include "platform/render/material.h"

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"

namespace Engine {

namespace {
// File forms of the property tables: lists of {name, value}.
struct ColorEntry {
    std::string name;
    Color value;
    void Serialize(Fields& f) { f("name", name), f("value", value); }
};
struct FloatEntry {
    std::string name;
    float value = 0;
    void Serialize(Fields& f) { f("name", name), f("value", value); }
};
struct VectorEntry {
    std::string name;
    Rect value;  // x, y, width, height hold the four components
    void Serialize(Fields& f) { f("name", name), f("value", value); }
};
struct TextureEntry {
    std::string name;
    std::string path;
    void Serialize(Fields& f) { f("name", name), f("path", path); }
};
}  // namespace

void Material::Serialize(Fields& f) {
    Color main = color();
    bool hadMain = colors_.count("_Color") != 0;
    f("color", main);
    // Saving must not add a "_Color" the material never had. When loading, this runs before the
    // colour list is applied, so a "_Color" entry there wins over the "color" field.
    if (f.Loading() || hadMain) colors_["_Color"] = main;

    std::vector<ColorEntry> colors;
    std::vector<FloatEntry> floats;
    std::vector<VectorEntry> vectors;
    std::vector<TextureEntry> textures;
    std::vector<std::string> keywords(keywords_.begin(), keywords_.end());
    if (!f.Loading()) {
        for (auto& [k, v] : colors_) colors.push_back({k, v});
        for (auto& [k, v] : floats_) floats.push_back({k, v});
        // z travels as width and w as height; the loading branch below undoes this, so {1, 2, 3,
        // 4} comes back unchanged.
        for (auto& [k, v] : vectors_) vectors.push_back({k, {v.x, v.y, v.z, v.w}});
        for (auto& [k, v] : textures_) textures.push_back({k, v.path()});
    }
    f("colors", colors);
    f("floats", floats);
    f("vectors", vectors);
    f("textures", textures);
    f("keywords", keywords);
    if (f.Loading()) {
        // Entries are merged over what the material already holds: names not in the list stay, and
        // the last of two equal names wins. Keywords are replaced as a whole instead.
        for (auto& e : colors) colors_[e.name] = e.value;
        for (auto& e : floats) floats_[e.name] = e.value;
        for (auto& e : vectors) vectors_[e.name] = {e.value.x, e.value.y, e.value.width, e.value.height};
        // Only the path is stored, so the texture is fetched again from it.
        for (auto& e : textures) textures_[e.name] = Texture::Load(e.path);
        keywords_ = {keywords.begin(), keywords.end()};
    }
}

std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->SetName(name() + " (Instance)");
    m->CopyPropertiesFrom(*this);
    return m;
}

// Each table is replaced, not merged, so properties missing from `o` disappear here. The name is
// left alone.
void Material::CopyPropertiesFrom(const Material& o) {
    colors_ = o.colors_;
    floats_ = o.floats_;
    vectors_ = o.vectors_;
    textures_ = o.textures_;
    keywords_ = o.keywords_;
}

// Looks through the four value tables only; keywords do not count as properties.
bool Material::HasProperty(const std::string& n) const {
    return colors_.count(n) || floats_.count(n) || vectors_.count(n) || textures_.count(n);
}

Color Material::GetColor(const std::string& n) const {
    // find is used because operator[] would insert the missing name, and HasProperty would then
    // report it.
    auto it = colors_.find(n);
    return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(const std::string& n) const {
    auto it = vectors_.find(n);
    return it == vectors_.end() ? Vector4{} : it->second;
}

Texture Material::GetTexture(const std::string& n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? Texture{} : it->second;
}

QUARTET_DATA_ASSET(Material, "Material");

}  // namespace Engine
