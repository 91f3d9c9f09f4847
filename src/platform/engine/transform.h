#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the parent/child tree.
// A transform owns its children's objects, in sibling order.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Engine {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        MarkDirty();
    }
    void SetLocalRotation(const Quat& r) {
        localRotation_ = r;
        MarkDirty();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        MarkDirty();
    }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& r);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }

    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return rotation().Inverse() * d; }
    void Translate(const Vec3& d) { SetPosition(position() + d); }
    void Rotate(const Vec3& eulerDeg) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDeg)); }

    Transform* parent() const { return parent_; }
    // Moves this object under `newParent` (nullptr: the root of its scene). With worldPositionStays the
    // object keeps its world position, rotation and scale.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    // Finds a descendant by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    Transform* root();

    // Bumped whenever this transform or an ancestor moves; lets physics see code moves.
    uint32_t version() const { return version_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class SceneManager;
    friend class Runtime;
    friend class Lifecycle;
    void MarkDirty();
    std::unique_ptr<GameObject> DetachChild(GameObject* child);

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    mutable Mat4 world_;
    mutable bool dirty_ = true;
    mutable Mat4 worldInverse_;  // of world_, made when first asked for after a move
    mutable bool inverseDirty_ = true;
    uint32_t version_ = 0;
};

}  // namespace Engine
