/*
 * Ties components to a transform tree and lets callers find them by type. Both AddComponent forms
 * end in Attach, which gives the object ownership and tells the scene, so a component's created
 * and enabled moments may run before the call returns. Lookups test components with dynamic_cast
 * in attachment order, so asking for a base class also finds derived ones; the child and parent
 * forms follow the transform links. Component's own lookups are defined at the end because they
 * need the complete GameObject.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

// A scene object: name, tag, layer, active flag, a transform and its components. The scene owns it.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& GetScene() const { return _scene; }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    // Counts layer changes of all objects, so systems that cache layers rescan only after one.
    static uint64_t LayerChangeCount();

    bool ActiveSelf() const { return _active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // Kept when the scene loads another scene file.
    bool Persistent() const { return _persistent; }
    // Scene::DestroyAllNow reads this flag on root objects only: a persistent child still goes
    // down with a root that is not persistent.
    void SetPersistent(bool persistent) { _persistent = persistent; }
    // Turns true before the components' disabled and destroyed moments run, so those moments can
    // already tell that the object is going away.
    bool IsDestroying() const { return _destroying; }

    // Adds a component; on a live, active object it is created and enabled at once.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(RecordsItsOwnMoments<T>(),
                      "a component derived from a registered one declares WR_COMPONENT itself, or the "
                      "scene never calls its moments");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move empties the pointer; the component itself stays at the same
        // address.
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // For a component whose type is known only at run time; the template form's compile-time
    // checks do not apply here.
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // The first attached match wins, whether or not it is enabled; null if there is none.
    template <class T> T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) {
        // Checked again at each level, so an inactive child cuts off its whole branch.
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.Children())
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends without clearing `out`, so one vector can gather several trees.
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : _transform.Children())
            child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    // Starts at this object and climbs to the root without checking activity, so a match on an
    // inactive ancestor is returned too.
    template <class T> T* GetComponentInParent() {
        for (Transform* t = &_transform; t; t = t->Parent())
            if (T* c = t->GetGameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    Component& Attach(std::unique_ptr<Component> component);

    Scene& _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _active = true;
    bool _persistent = false;
    bool _destroying = false;
    Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components; // destroyed before the transform
};

// `_object` is set in Attach, after the constructor has run, so a component cannot look up its
// siblings from its own constructor.
template <class T> T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}
