#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneService.h"
#include "platform/scene/Time.h"

class Prefab;

// Scene-wide settings read from the scene file.
struct SceneSettings {
    float fixedStep = 1.0f / 60.0f;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<std::pair<int, int>> ignoredLayerPairs; // layer pairs that do not collide
    std::vector<std::string> layers{"Default"};
    std::vector<std::string> tags{"Untagged"};
};

// Owns every scene object and runs the frame in its fixed order.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneSettings& Settings() { return _settings; }
    void ApplySettings(const SceneSettings& settings);
    int LayerIndex(const std::string& name) const; // -1 if unknown
    const std::string& LayerName(int index) const;

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of the template under the parent, created and enabled at once.
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // Destruction takes effect at the end of the frame, or after `delay` scaled seconds.
    void Destroy(GameObject& object, float delay = 0.0f);
    // Removes one component from its object at the end of the frame.
    void Destroy(Component& component);
    // Destroys the object and its children now (used when a load fails or a tool tears down).
    void DestroyImmediate(GameObject& object);
    // Destroys every non-persistent object at once (scene change, teardown).
    void DestroyAllNow(bool includePersistent);

    template <class T> T* FindFirst() const {
        for (Component* c : _components)
            if (c && !c->_destroying)
                if (auto* t = dynamic_cast<T*>(c); t && c->GetGameObject().ActiveInHierarchy()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (Component* c : _components)
            if (c && !c->_destroying)
                if (auto* t = dynamic_cast<T*>(c); t && c->GetGameObject().ActiveInHierarchy())
                    out.push_back(t);
        return out;
    }
    GameObject* FindObject(const std::string& name) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }

    // Engine systems, created on first use and kept for the scene's life.
    template <class T> T& Service() {
        auto it = _serviceIndex.find(typeid(T));
        if (it != _serviceIndex.end()) return static_cast<T&>(*_services[it->second]);
        auto service = std::make_unique<T>(*this);
        T& ref = *service;
        _serviceIndex.emplace(typeid(T), _services.size());
        _services.push_back(std::move(service));
        return ref;
    }
    template <class T> T* FindService() const {
        auto it = _serviceIndex.find(typeid(T));
        return it == _serviceIndex.end() ? nullptr : static_cast<T*>(_services[it->second].get());
    }

    // Plain per-scene state that takes no part in the frame (no hooks, not among the services): made on
    // first use, kept for the scene's life, safe to ask for from several threads.
    template <class T> T& Local() {
        const std::lock_guard lock(_localsLock);
        std::shared_ptr<void>& slot = _locals[typeid(T)];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Counts layer changes of this scene's objects, so the physics world rescans layers only after one.
    void NoteLayerChange() { _layerChanges.fetch_add(1, std::memory_order_relaxed); }
    uint64_t LayerChangeCount() const { return _layerChanges.load(std::memory_order_relaxed); }

    // Components added while held are created together when the last hold is released (loading).
    void HoldCreation() { ++_creationHold; }
    void ReleaseCreation();
    // Runs a component's created and enabled moments now if a creation hold still delays them.
    void CreateNow(Component& component);

    // Runs one frame: input, time, fixed steps, per-frame, routines, tweens, after-frame, render,
    // end-of-frame routines, destructions.
    void RunFrame(float realDeltaTime);
    // Headless runs: one frame of exactly one fixed step.
    void RunFixedFrame() { RunFrame(_time.fixedDeltaTime); }
    // Drops the part of a fixed step that scaled time has gathered (slow motion leaves one behind), so
    // the next steps fall in the frames they would in a scene just begun.
    void RestartFixedSteps() { _fixedAccumulator = 0.0; }

    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(Component& owner);
    size_t RoutineCount() const { return _routines.size(); }

    // Internal hooks used by GameObject and Component.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object);
    void OnEnabledChanged(Component& component);

private:
    struct RoutineSlot {
        Ref<Component> owner;
        Component* ownerRaw;
        Routine routine;
        double resumeAt = 0.0;
        int64_t scheduledFrame = 0; // a wait in seconds resumes in a later frame than it began
        bool endOfFrame = false;
        bool running = false;
        bool stopRequested = false; // stopped while its own step runs: destroyed once the step returns
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        double at;
    };
    struct PendingComponentDestroy {
        Ref<Component> component;
    };

    void CreatePending();
    void Create(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void StartPending();
    void RunFixedStep();
    void ResumeRoutines(bool endOfFrame);
    void Schedule(RoutineSlot& slot);
    void ProcessDestructions();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ExpireDestroyed();
    void FreeDestroyed();
    void CollectTree(GameObject& object, std::vector<GameObject*>& out);
    void RunRoutineStep(RoutineSlot& slot);
    void CompactComponents();
    // Components added during the moment wait for the next one; destroyed ones leave holes until the
    // iteration is over.
    template <class F> void ForEachLive(const std::vector<Component*>& list, F&& f) {
        const size_t n = list.size();
        ++_iterating;
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            Component* c = list[i];
            if (c && c->_started && c->_enabled && !c->_destroying && c->GetGameObject().ActiveInHierarchy())
                f(*c);
        }
        --_iterating;
    }

    SceneSettings _settings;
    Time _time;
    // Before the objects, so it outlives any left when the scene goes.
    std::mutex _localsLock;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _locals;
    std::atomic<uint64_t> _layerChanges{0};
    double _fixedAccumulator = 0.0;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components; // creation order; holes compacted at the end of a frame
    // The components that handle each per-step or per-frame moment, in creation order.
    std::vector<Component*> _physicsStepComponents, _frameComponents, _afterFrameComponents;
    std::vector<Component*> _pendingCreate;
    std::vector<Component*> _pendingStart;
    std::vector<std::unique_ptr<RoutineSlot>> _routines;
    std::vector<PendingDestroy> _pendingDestroy;
    std::vector<PendingComponentDestroy> _pendingComponentDestroy;
    std::vector<std::unique_ptr<SceneService>> _services;
    std::unordered_map<std::type_index, size_t> _serviceIndex;
    int _creationHold = 0;
    int _iterating = 0; // moments, routine steps and destruction passes in progress
    bool _inFrame = false;
    bool _tearingDown = false;
    bool _destroyedToFree = false; // something was destroyed and its memory is not freed yet
};
