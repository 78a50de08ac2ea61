#pragma once
#include <cstdint>
#include <type_traits>

#include "core/Routine.h"
#include "platform/scene/Ref.h"

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
class DebugDraw;
struct Time;

// Base of every game and engine component. The scene calls one virtual per engine moment.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& GetGameObject() const { return *_object; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const Time& GetTime() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // True from the moment its destruction runs (its object's or its own).
    bool IsDestroying() const { return _destroying; }
    // The registered type name ("" for unregistered helper components).
    virtual const char* TypeName() const { return ""; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Runs the routine's first step at once; it stops when this component is destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    // Engine moments, in the order a frame reaches them.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEntered(Collider& /*other*/) {}
    virtual void OnTriggerStaying(Collider& /*other*/) {}
    virtual void OnTriggerLeft(Collider& /*other*/) {}
    virtual void OnCollision(const Collision& /*collision*/) {}
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnDrawDebug(DebugDraw& /*draw*/) {}
    virtual void OnTuningChanged() {}

    // The per-step and per-frame moments a type handles: the scene visits each component only in the
    // moments it has its own code for. Registered components say so (WR_COMPONENT); others get all, so
    // a type derived from a registered component declares WR_COMPONENT itself (AddComponent insists).
    enum Moment : uint32_t { PhysicsStepMoment = 1, FrameMoment = 2, AfterFrameMoment = 4, AllMoments = 7 };
    virtual uint32_t HandledMoments() const { return AllMoments; }

protected:
    // Whether a member pointer names an override (a type below Component) or the empty base moment.
    static constexpr bool Overrides(void (Component::*)()) { return false; }
    template <class C> static constexpr bool Overrides(void (C::*)()) { return true; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _enabledCalled = false;
    bool _started = false;
    bool _destroying = false;
};

// Whether T is unregistered or declares WR_COMPONENT itself. A type derived from a registered component
// without one would inherit its base's recorded moments and never have its own called.
template <class T> constexpr bool RecordsItsOwnMoments() {
    if constexpr (requires { typename T::RecordedComponent; })
        return std::is_same_v<typename T::RecordedComponent, T>;
    else
        return true;
}
