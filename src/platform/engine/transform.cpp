/*
 * Keeps each object's place relative to its parent and works out its world pose when asked.
 * Setters change the local values and call MarkDirty, which flags the whole subtree; the matrix
 * getters then rebuild what is flagged and cache it. Ownership follows the tree: a child is held
 * by its parent's list and a root by its scene's, so SetParent has to carry the owning pointer
 * from one list to the other.
 */
#include "platform/engine/transform.h"

#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace Engine {

Transform::~Transform() = default;

// Goes through the whole subtree even if it is already dirty: stopping early would leave the
// version_ of descendants unchanged, and that counter must rise with each move.
void Transform::MarkDirty() {
    dirty_ = true;
    inverseDirty_ = true;
    ++version_;
    for (auto& c : children_) c->transform().MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        // The parent's matrix is rebuilt first if needed, by recursion. A clean flag can be relied
        // on because a change to an ancestor marks everything below it.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

const Mat4& Transform::worldToLocalMatrix() const {
    // A call to localToWorldMatrix clears dirty_ alone, so the inverse needs its own flag to know
    // that it is still out of date.
    if (inverseDirty_ || dirty_) {
        worldInverse_ = localToWorldMatrix().InverseAffine();
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorldMatrix();
    return {m.m[12], m.m[13], m.m[14]};
}

Quat Transform::rotation() const {
    Quat r = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_) r = p->localRotation_ * r;
    return r;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    // Multiplies axis by axis and ignores rotations: a local x scale of 2 under a parent of 3
    // reads 6.
    for (Transform* p = parent_; p; p = p->parent_) s = Vec3::Scale(p->localScale_, s);
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& r) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * r : r);
}

Transform* Transform::GetChild(size_t i) const {
    return i < children_.size() ? &children_[i]->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        Scene* s = gameObject().scene();
        if (!s) return 0;
        for (size_t i = 0; i < s->roots_.size(); ++i)
            if (s->roots_[i].get() == &gameObject()) return static_cast<int>(i);
        return 0;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == &gameObject()) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject().scene()->roots_;
    int cur = GetSiblingIndex();
    NoteSceneTreeChange();
    auto owned = std::move(list[cur]);
    list.erase(list.begin() + cur);
    // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C. A
    // negative or too large index means last.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(owned));
}

// Hands ownership to the caller and leaves the child's parent_ as it was, so the caller must set
// it.
std::unique_ptr<GameObject> Transform::DetachChild(GameObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == child) {
            auto owned = std::move(*it);
            children_.erase(it);
            NoteSceneTreeChange();
            return owned;
        }
    return nullptr;
}

// A transform counts as a child of itself, which is how SetParent also refuses to put an object
// under itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot parent " + gameObject().name() + " under its own descendant");
        return;
    }
    // Read the world pose now: after parent_ changes, these getters would answer for the new
    // place.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    GameObject& go = gameObject();
    std::unique_ptr<GameObject> owned;
    if (parent_) {
        owned = parent_->DetachChild(&go);
    } else if (Scene* s = go.scene()) {
        for (auto it = s->roots_.begin(); it != s->roots_.end(); ++it)
            if (it->get() == &go) {
                owned = std::move(*it);
                s->roots_.erase(it);
                break;
            }
    }
    if (!owned) return;
    NoteSceneTreeChange();
    parent_ = newParent;
    Scene* scene = newParent ? newParent->gameObject().scene() : go.scene();
    if (newParent)
        newParent->children_.push_back(std::move(owned));
    else
        scene->roots_.push_back(std::move(owned));
    if (scene != go.scene())
        go.VisitTree(true, [&](GameObject& g) {
            g.scene_ = scene;
            return true;
        });

    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = parent_->rotation().Inverse() * wr;
            Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent of scale 2 becomes local 3. An axis the parent flattens
            // to 0 gets 0, avoiding a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    Lifecycle::RefreshActive(go);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Takes the first child with a matching name and never goes back: if only the second of
        // two children named "a" holds "b", "a/b" finds nothing. An empty path gives this
        // transform.
        const Transform* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name() == part) {
                next = &c->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

}  // namespace Engine
