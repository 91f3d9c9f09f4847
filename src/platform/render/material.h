#pragma once
// A material: named colours, floats, vectors and textures plus shader keywords, read by the renderers.
// Names the renderers understand: "_Color" (tint, default white), "_MainTex" with "_MainTex_ST" or
// "_Texture_ST" (scale x, y, offset x, y), keyword "ENABLE_DISSOLVE" with "_DissolveTex" and "_Amount"
// (0 whole .. 1 gone), "_EdgeColor" (the dissolve rim), and "_Lit" (1: meshes are shaded by a fixed light).
// Other names (such as "_HColor") are stored and read back for game code and custom passes.
//
// Materials in data are data assets (assets/Data/<Name>.json, type "Material"), shared by every
// renderer that names them; Clone() gives a renderer its own copy.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/data_asset.h"
#include "platform/engine/math.h"
#include "platform/render/texture.h"

namespace Engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vector4&) const = default;
};

class Material : public DataAsset {
public:
    Material() = default;

    void Serialize(Fields& f) override;

    std::unique_ptr<Material> Clone() const;
    // Copies every property and keyword of `other` into this material.
    void CopyPropertiesFrom(const Material& other);

    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }

    bool HasProperty(const std::string& name) const;
    // Colours default to white, floats to 0, vectors to zero, textures to none.
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& c) { colors_[name] = c; }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(const std::string& name, int v) { floats_[name] = static_cast<float>(v); }
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& v) { vectors_[name] = v; }
    Texture GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, const Texture& t) { textures_[name] = t; }
    Texture mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(const Texture& t) { SetTexture("_MainTex", t); }

    void EnableKeyword(const std::string& k) { keywords_.insert(k); }
    void DisableKeyword(const std::string& k) { keywords_.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
    std::vector<std::string> shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Texture> textures_;
    std::set<std::string> keywords_;
};

}  // namespace Engine
