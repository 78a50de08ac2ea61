/*
 * Keeps a tree of local positions, rotations and scales and derives world values on demand.
 * Setters write local values and call MarkDirty, which flags the whole subtree; the next world
 * read goes through UpdateWorld, which rebuilds the cached matrix and rotation from the parent's.
 * World setters first convert their input into the parent's space. Parent and child links are raw
 * pointers, kept matched by SetParent and the destructor.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "core/Maths.h"
#include "platform/scene/GameObject.h"

// Cuts the links both ways so no neighbour keeps a pointer to this one; the children become roots.
Transform::~Transform() {
    for (Transform* child : _children)
        child->_parent = nullptr;
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    for (Transform* p = parent; p; p = p->_parent)
        if (p == this) return; // would make a cycle
    // Read before the link changes, because these getters go through the current parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (worldPositionStays) {
        if (_parent) {
            const glm::vec3 parentScale = _parent->LossyScale();
            _localPosition = _parent->InverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * worldRot);
            // The lower bound avoids dividing by zero. A world scale of 2 under a parent scale of
            // 4 becomes a local 0.5.
            _localScale = worldScale / glm::max(parentScale, glm::vec3(1e-6f));
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    MarkDirty();
}

// Each path part matches direct children only, and the first of equal names wins. For "arm/hand"
// it steps to arm, then looks for hand below it. An empty path returns this transform, a missing
// part null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->GetGameObject().Name() == name) {
                next = child;
                break;
            }
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return t;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const {
    return Maths::EulerAngles(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(Maths::Euler(degrees));
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorldMatrix()[3]);
}

glm::quat Transform::Rotation() const {
    UpdateWorld();
    return _worldRotation;
}

glm::vec3 Transform::EulerAngles() const {
    return Maths::EulerAngles(Rotation());
}

// Multiplies scales axis by axis and ignores rotations between levels, so it is exact only when
// those do not mix the axes. A 2 under a 3 gives 6.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = _localScale;
    for (Transform* p = _parent; p; p = p->_parent)
        s *= p->_localScale;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    // Inverts the parent's matrix, so no scale above may be zero.
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(const glm::quat& q) {
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * q : q);
    MarkDirty();
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Maths::Euler(degrees));
}

// Converts both values before one MarkDirty, so the subtree is walked once instead of twice.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (_parent) {
        _localPosition = _parent->InverseTransformPoint(p);
        _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * q);
    } else {
        _localPosition = p;
        _localRotation = glm::normalize(q);
    }
    MarkDirty();
}

glm::vec3 Transform::Forward() const {
    return Rotation() * Maths::Forward;
}
glm::vec3 Transform::Right() const {
    return Rotation() * Maths::Right;
}
glm::vec3 Transform::Up() const {
    return Rotation() * Maths::Up;
}

void Transform::SetForward(const glm::vec3& forward) {
    SetRotation(Maths::LookRotation(forward, Maths::Up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}
// Applies rotation only, so length is kept. Under a scale of 2 a unit input stays 1 long here but
// becomes 2 through TransformVector, whose w of 0 drops just the translation.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return Rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0.0f));
}

// The reference points at the cache, whose contents change on a later update; copy it to keep a
// value.
const glm::mat4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

// Every descendant is flagged since its world values depend on this one. The version rises with
// each call, so comparing it reveals a change here or in an ancestor.
void Transform::MarkDirty() {
    ++_version;
    _dirty = true;
    for (Transform* child : _children)
        child->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    // Scale applies first, then rotation, then translation: at position (5,0,0) with scale 2 and
    // no rotation, the point (1,0,0) lands on (7,0,0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation);
    local = glm::scale(local, _localScale);
    if (_parent) {
        _localToWorld = _parent->LocalToWorldMatrix() * local;
        // Kept apart from the matrix because that also holds scale. Asking the parent updates it
        // first, and the climb stops at the first ancestor that is not dirty.
        _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}
