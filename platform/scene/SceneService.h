#pragma once

class Component;
class Scene;

// An engine system that lives with a scene (physics world, tweens, renderer...) and hooks into the frame.
class SceneService {
public:
    explicit SceneService(Scene& scene) : _scene(scene) {}
    virtual ~SceneService() = default;
    Scene& GetScene() const { return _scene; }

    virtual void OnReadInput() {}
    // After every component's physics-step moment: advance the world and report contacts.
    virtual void OnPhysicsAdvance(float /*dt*/) {}
    virtual void OnTweens() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    // A component is about to be destroyed (after its destroyed moment).
    virtual void OnComponentDestroyed(Component& /*component*/) {}

private:
    Scene& _scene;
};
