#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

class GameObject;

// Placement of a scene object: local position, rotation and scale under an optional parent.
// World values are cached and recomputed when this transform or an ancestor changes.
class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject& GetGameObject() const { return _owner; }

    Transform* Parent() const { return _parent; }
    // Keeps the world placement when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return _children; }
    size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(size_t i) const { return _children[i]; }
    // Finds a descendant by a path of child names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* Root();

    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    // Turns the object so that its forward is `forward`, with world up as up.
    void SetForward(const glm::vec3& forward);
    void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;        // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const; // rotation only
    glm::vec3 TransformVector(const glm::vec3& v) const;           // rotation and scale

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    // Grows whenever the world placement of this transform changes (also through an ancestor).
    uint64_t Version() const { return _version; }

private:
    void MarkDirty();
    void UpdateWorld() const;

    GameObject& _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1.0f};
    uint64_t _version = 1;

    mutable bool _dirty = true;
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1, 0, 0, 0};
};
