#pragma once
// Object templates: JSON files under assets/Resources/, addressed by path without the extension
// ("UI/Views/ResultView"). A template is one object node (see scene_data.h for the format); it may nest other
// templates and is instantiated under a parent with field overrides.
#include <memory>
#include <string>

#include "platform/engine/math.h"

namespace Engine {

class GameObject;
class Transform;
struct TemplateData;

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    bool IsSet() const { return !path_.empty() || data_ != nullptr; }
    explicit operator bool() const { return IsSet(); }
    // Loads the template on first use; nullptr (with one error line) when it is missing or malformed.
    std::shared_ptr<const TemplateData> data() const;
    bool operator==(const TemplateRef& o) const { return path_ == o.path_ && data_ == o.data_; }

private:
    friend class Resources;
    std::string path_;
    mutable std::shared_ptr<const TemplateData> data_;
    mutable bool failed_ = false;
};

class Resources {
public:
    static TemplateRef LoadTemplate(const std::string& path);
    // A template from a JSON text, for tests and tools.
    static TemplateRef TemplateFromJson(const std::string& name, const std::string& json);
    static bool Exists(const std::string& path);
    static void ClearCache();
};

// Instantiates a template; the new object is active unless the template says otherwise, and has had Awake and
// OnEnable by the time this returns. nullptr when the template cannot be loaded.
GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

}  // namespace Engine
