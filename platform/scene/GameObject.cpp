/*
 * Stores each layer, active-flag or component change first and only then reports it to the scene,
 * so the scene's hooks read the new state.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

GameObject::GameObject(Scene& scene, std::string name) : _scene(scene), _name(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
        if (!t->GetGameObject()._active) return false;
    return true;
}

void GameObject::SetLayer(int layer) {
    if (_layer == layer) return;
    _layer = layer;
    _scene.NoteLayerChange();
}

void GameObject::SetActive(bool active) {
    if (_active == active) return;
    _active = active;
    _scene.OnActiveChanged(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    // Must precede the report, because OnComponentAttached asks the component for its object.
    ref._object = this;
    _components.push_back(std::move(component));
    _scene.OnComponentAttached(ref);
    return ref;
}
