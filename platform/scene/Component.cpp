/*
 * Forwards a component's requests through its owning object to the scene. The owner is set when
 * the component is attached, so these calls must not be made from a constructor.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}

Scene& Component::GetScene() const {
    return _object->GetScene();
}

const Time& Component::GetTime() const {
    return GetScene().GetTime();
}

void Component::SetEnabled(bool enabled) {
    // Without a real change the scene is not notified.
    if (_enabled == enabled) return;
    _enabled = enabled;
    GetScene().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _created && _enabled && _object->ActiveInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    GetScene().StopRoutines(*this);
}
