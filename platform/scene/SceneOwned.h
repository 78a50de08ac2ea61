#pragma once
#include <memory>

#include "platform/scene/Scene.h"

// One T that a scene owns as a service without frame hooks: the scene's store, outbox, device or folder.
// Made (as a `Made`) on first use, or handed in by the code that made the scene; being hookless, asking
// for it first never moves a hooked service's place in the frame. Shared so a worker that uses it (the
// outbox's uploader) may keep it past the scene.
template <class T, class Made = T> class SceneOwned : public SceneService {
public:
    explicit SceneOwned(Scene& scene) : SceneService(scene) {}

    T& Get() { return *Shared(); }
    const std::shared_ptr<T>& Shared() {
        if (!_held) _held = std::make_shared<Made>();
        return _held;
    }
    // Installs `held` (null goes back to a new `Made` on next use) and returns the one it replaces.
    std::shared_ptr<T> Install(std::shared_ptr<T> held) {
        std::shared_ptr<T> previous = std::move(_held);
        _held = std::move(held);
        return previous;
    }

private:
    std::shared_ptr<T> _held;
};
