/*
 * Drives components from attachment through creation, enabling, start and per-frame calls to
 * destruction. The code it calls may attach, disable or destroy more, so starts and destructions
 * are queued, and a destroyed item passes through stages: it is flagged, its weak handles expire,
 * and its memory goes once `_iterating` is back to zero. RunFrame is the main path and ends with
 * the destruction pass; DestroyImmediate and DestroyAllNow reach the same stages outside it. While
 * the scene calls out, an Activation on the stack makes it the one Current returns.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <limits>

#include "platform/data/Prefab.h"

namespace {
thread_local std::vector<Scene*> tAtWork; // the scenes whose moments run on this thread, innermost last
Scene* gLastAtWork = nullptr;             // loaded or stepped last
std::vector<Scene*> gLive;                // construction order
} // namespace

// Pushes and pops must nest, so an Activation belongs in a local scope. If scene A's moment steps
// scene B, Current gives B until that call returns, then A again.
Scene::Activation::Activation(Scene& scene) {
    tAtWork.push_back(&scene);
}
Scene::Activation::~Activation() {
    tAtWork.pop_back();
}

Scene::Scene() {
    gLive.push_back(this);
}

Scene::~Scene() {
    {
        // Scoped so that moments and service destructors below still see this scene as current,
        // while the entry is popped before the scene leaves the global list.
        Activation active(*this);
        _tearingDown = true;
        DestroyAllNow(true);
        _routines.clear();
        // Last made goes first: a service made inside another's constructor outlives it.
        while (!_services.empty()) {
            std::unique_ptr<SceneService> last = std::move(_services.back());
            _services.pop_back();
            const SceneService& service = *last;
            // Erased while `last` still holds the service, so its destructor no longer finds an
            // index entry pointing at the popped slot. The reference makes typeid give the
            // concrete class, which is the key Service stored.
            _serviceIndex.erase(typeid(service));
        }
    }
    std::erase(gLive, this);
    if (gLastAtWork == this) gLastAtWork = nullptr;
}

// Prefers the scene now calling out on this thread, then the one last made current, then the
// newest still alive; null when no scene exists.
Scene* Scene::Current() {
    if (!tAtWork.empty()) return tAtWork.back();
    if (gLastAtWork) return gLastAtWork;
    return gLive.empty() ? nullptr : gLive.back();
}
void Scene::MakeCurrent() {
    gLastAtWork = this;
}

void Scene::ApplySettings(const SceneSettings& settings) {
    _settings = settings;
    // RunFrame takes its step from `_time`, so editing the fixed step through Settings alone does
    // not change the pace.
    _time.fixedDeltaTime = settings.fixedStep;
}

int Scene::LayerIndex(const std::string& name) const {
    for (size_t i = 0; i < _settings.layers.size(); ++i)
        if (_settings.layers[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& Scene::LayerName(int index) const {
    // Static because the function returns a reference, which must outlive the call. A valid index
    // refers into the settings instead, so that reference does not survive a change of the layer
    // list.
    static const std::string none;
    return index >= 0 && index < static_cast<int>(_settings.layers.size()) ? _settings.layers[index] : none;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    // Each object has its own allocation, so this reference stays good when `_objects` grows.
    GameObject& object = *_objects.back();
    if (parent) object.GetTransform().SetParent(parent, false);
    return object;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    return InstantiatePrefab(*this, prefab, parent);
}

// Returns the earliest created match and includes inactive objects; those already being destroyed
// are skipped.
GameObject* Scene::FindObject(const std::string& name) const {
    for (const auto& o : _objects)
        if (!o->_destroying && o->Name() == name) return o.get();
    return nullptr;
}

void Scene::Destroy(GameObject& object, float delay) {
    // With no delay the time is minus infinity, so the next destruction pass takes it whatever the
    // clock says. At time 12 a delay of 3 gives 15, and the first pass at or after 15 takes it.
    const double at = delay > 0.0f ? _time.time + delay : -std::numeric_limits<double>::infinity();
    _pendingDestroy.push_back({Ref<GameObject>(&object), at});
}

void Scene::Destroy(Component& component) {
    if (component._destroying) return;
    _pendingComponentDestroy.push_back({Ref<Component>(&component)});
}

void Scene::DestroyComponentNow(Component& component) {
    if (component._destroying) return;
    // Set before any moment runs: a destroyed or disabled moment that destroys this component
    // again returns early, and StartRoutine refuses it as an owner.
    component._destroying = true;
    _destroyedToFree = true;
    if (component._enabledCalled) {
        component._enabledCalled = false;
        component.OnDisabled();
    }
    // A component that was never created, such as one on an object that was never active, gets no
    // destroyed moment.
    if (component._created) component.OnDestroyed();
    for (auto& s : _services)
        s->OnComponentDestroyed(component);
    StopRoutines(component);
}

// --- creation and activation -------------------------------------------------------------

void Scene::OnComponentAttached(Component& c) {
    Activation active(*this);
    _components.push_back(&c);
    const uint32_t moments = c.HandledMoments();
    // Listed even while the object is inactive, since ForEachLive checks activity on each call.
    // Later activation therefore needs no second registration.
    if (moments & Component::PhysicsStepMoment) _physicsStepComponents.push_back(&c);
    if (moments & Component::FrameMoment) _frameComponents.push_back(&c);
    if (moments & Component::AfterFrameMoment) _afterFrameComponents.push_back(&c);
    // An inactive object's components are created later, by OnActiveChanged.
    if (!c.GetGameObject().ActiveInHierarchy()) return;
    if (_creationHold > 0)
        _pendingCreate.push_back(&c);
    else
        Create(c);
}

void Scene::ReleaseCreation() {
    Activation active(*this);
    // Holds nest: after two HoldCreation calls the first release only lowers the count, and the
    // second creates the batch.
    if (--_creationHold == 0) CreatePending();
}

void Scene::CreateNow(Component& c) {
    if (c._created || c._destroying || !c.GetGameObject().ActiveInHierarchy()) return;
    Activation active(*this);
    std::erase(_pendingCreate, &c);
    Create(c);
}

void Scene::CreatePending() {
    // Every created moment first, then every enabled moment, as a scene load does.
    ++_iterating;
    std::vector<Component*> batch;
    // Swapped out so that the loops walk a fixed list even if a moment adds to the pending one.
    batch.swap(_pendingCreate);
    for (Component* c : batch) {
        // Also skips duplicates, which arise when an object is switched off and on again during a
        // hold and its components are queued twice.
        if (c->_created || c->_destroying || !c->GetGameObject().ActiveInHierarchy()) continue;
        c->_created = true;
        c->OnCreated();
        _pendingStart.push_back(c);
    }
    // A second pass lets an enabled moment rely on the whole batch having been created. For A and
    // B the order is A created, B created, A enabled, B enabled; Create alone would enable A
    // before B is created.
    for (Component* c : batch)
        if (c->_created && c->_enabled && !c->_destroying && c->GetGameObject().ActiveInHierarchy())
            Enable(*c);
    --_iterating;
}

void Scene::Create(Component& c) {
    c._created = true;
    c.OnCreated();
    // Tested after the created moment, which may have disabled or destroyed the component or
    // switched its object off.
    if (c._enabled && !c._destroying && c.GetGameObject().ActiveInHierarchy()) Enable(c);
    _pendingStart.push_back(&c);
}

void Scene::Enable(Component& c) {
    if (c._enabledCalled) return;
    // Set before the call, so the enabled moment can disable its own component and still get the
    // matching disabled moment. The flag keeps the two strictly alternating.
    c._enabledCalled = true;
    c.OnEnabled();
}

void Scene::Disable(Component& c) {
    if (!c._enabledCalled) return;
    c._enabledCalled = false;
    c.OnDisabled();
}

// Lists parents before their children. Callers walk this copy, so moments may reparent objects
// without disturbing the loop.
void Scene::CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.GetTransform().Children())
        CollectTree(child->GetGameObject(), out);
}

void Scene::OnActiveChanged(GameObject& object) {
    Activation active(*this);
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    for (GameObject* o : tree) {
        // Asked per object: when a parent is switched on, a child whose own flag is off stays
        // inactive and is not enabled.
        const bool active = o->ActiveInHierarchy();
        for (const auto& c : o->_components) {
            if (c->_destroying) continue;
            // Creation needs only an active object; a disabled component gets its created moment
            // here but no enabled one.
            if (active && !c->_created) {
                if (_creationHold > 0)
                    _pendingCreate.push_back(c.get());
                else
                    Create(*c);
            } else if (active && c->_enabled) {
                Enable(*c);
            } else if (!active) {
                Disable(*c);
            }
        }
    }
}

void Scene::OnEnabledChanged(Component& c) {
    // Before creation only the flag matters; Create or CreatePending reads it later.
    if (!c._created || c._destroying || !c.GetGameObject().ActiveInHierarchy()) return;
    Activation active(*this);
    if (c._enabled)
        Enable(c);
    else
        Disable(c);
}

void Scene::StartPending() {
    ++_iterating;
    // Start moments can attach components, so batches repeat until one adds nothing new; those
    // still inactive or disabled go back to the queue for a later call.
    while (!_pendingStart.empty()) {
        std::vector<Component*> batch;
        batch.swap(_pendingStart);
        std::vector<Component*> waiting;
        for (Component* c : batch) {
            if (c->_started || c->_destroying) continue;
            if (!c->_enabled || !c->GetGameObject().ActiveInHierarchy()) {
                waiting.push_back(c); // starts once it is active and enabled
                continue;
            }
            c->_started = true;
            c->OnStart();
        }
        if (_pendingStart.empty()) {
            _pendingStart = std::move(waiting);
            break;
        }
        _pendingStart.insert(_pendingStart.end(), waiting.begin(), waiting.end());
        if (_pendingStart.size() == waiting.size()) break;
    }
    --_iterating;
}

// --- the frame -------------------------------------------------------------------------

void Scene::RunFrame(float realDeltaTime) {
    Activation active(*this);
    MakeCurrent();
    _inFrame = true;
    // Walked by index because a hook may create another service and make the vector reallocate;
    // the new one then joins the same pass.
    for (size_t i = 0; i < _services.size(); ++i)
        _services[i]->OnReadInput();

    // Caps a long stall: with a maximum of 0.1, a 0.5 second hitch advances the scene by 0.1,
    // which also bounds the fixed steps that follow.
    _time.unscaledDeltaTime = std::clamp(realDeltaTime, 0.0f, _time.maximumDeltaTime);
    _time.deltaTime = _time.unscaledDeltaTime * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += _time.unscaledDeltaTime;

    _fixedAccumulator += _time.deltaTime;
    const double step = _time.fixedDeltaTime;
    // With a step of 0.02 and 0.05 gathered, two steps run and 0.01 carries over. The tolerance
    // counts a sum that rounding left just short of a step; the remainder can then dip below zero,
    // hence the clamp after the loop.
    while (_fixedAccumulator >= step * (1.0 - 1e-6)) {
        _fixedAccumulator -= step;
        RunFixedStep();
    }
    if (_fixedAccumulator < 0.0) _fixedAccumulator = 0.0;

    // Repeated here because a short frame may run no fixed step, and a component gets no frame
    // call until it has started.
    StartPending();
    ForEachLive(_frameComponents, [](Component& c) { c.OnFrame(); });
    ResumeRoutines(false);
    for (size_t i = 0; i < _services.size(); ++i)
        _services[i]->OnTweens();
    ForEachLive(_afterFrameComponents, [](Component& c) { c.OnAfterFrame(); });
    for (size_t i = 0; i < _services.size(); ++i)
        _services[i]->OnRender();
    ResumeRoutines(true);
    for (size_t i = 0; i < _services.size(); ++i)
        _services[i]->OnEndOfFrame();
    ProcessDestructions();
    ++_time.frameCount;
    _inFrame = false;
}

void Scene::RunFixedStep() {
    const float frameDelta = _time.deltaTime;
    _time.inFixedStep = true;
    // During a step, code that reads deltaTime sees the fixed step; the frame's own value is put
    // back afterwards.
    _time.deltaTime = _time.fixedDeltaTime;
    StartPending();
    ForEachLive(_physicsStepComponents, [](Component& c) { c.OnPhysicsStep(); });
    for (size_t i = 0; i < _services.size(); ++i)
        _services[i]->OnPhysicsAdvance(_time.fixedDeltaTime);
    _time.fixedTime += _time.fixedDeltaTime;
    _time.deltaTime = frameDelta;
    _time.inFixedStep = false;
}

// --- deferred routines -----------------------------------------------------------------

void Scene::StartRoutine(Component& owner, Routine routine) {
    if (owner._destroying || routine.Done()) return;
    Activation active(*this);
    auto slot =
        std::make_unique<RoutineSlot>(RoutineSlot{Ref<Component>(&owner), &owner, std::move(routine)});
    RoutineSlot& ref = *slot;
    _routines.push_back(std::move(slot));
    // The first step runs at once, inside the caller. The slot is heap-allocated, so `ref` stays
    // valid if that step starts more routines and the vector grows.
    RunRoutineStep(ref);
}

void Scene::RunRoutineStep(RoutineSlot& slot) {
    slot.running = true;
    // Keeps slots and destroyed components in memory while the routine's code is on the stack,
    // even if it destroys its own owner.
    ++_iterating;
    slot.routine.Resume();
    --_iterating;
    slot.running = false;
    if (slot.stopRequested)
        slot.routine = Routine();
    else if (!slot.routine.Done())
        Schedule(slot);
}

void Scene::Schedule(RoutineSlot& slot) {
    slot.endOfFrame = slot.routine.Kind() == Routine::WaitKind::EndOfFrame;
    slot.resumeAt =
        _time.time + (slot.routine.Kind() == Routine::WaitKind::Seconds ? slot.routine.Seconds() : 0.0);
    // Between frames, frameCount already names the coming frame.
    slot.scheduledFrame = _inFrame ? _time.frameCount : _time.frameCount - 1;
}

// Slots are emptied but not erased, so a ResumeRoutines pass in progress keeps its indices.
void Scene::StopRoutines(Component& owner) {
    for (auto& slot : _routines) {
        if (!slot || slot->ownerRaw != &owner) continue;
        // A step that stops its own routine is still running: destroy its frame once it returns.
        if (slot->running)
            slot->stopRequested = true;
        else
            slot->routine = Routine();
    }
}

void Scene::ResumeRoutines(bool endOfFrame) {
    ++_iterating;
    // Routines started during the pass lie beyond this count and wait for a later pass.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n && i < _routines.size(); ++i) {
        RoutineSlot* slot = _routines[i].get();
        if (slot->routine.Done() || slot->stopRequested || !slot->owner) continue;
        if (slot->endOfFrame != endOfFrame) continue;
        // The small margin keeps rounding from delaying a wait by a whole frame: one of 0.5 begun
        // at 2.0 resumes in the first later frame whose time reaches 2.5.
        if (!endOfFrame && (slot->scheduledFrame == _time.frameCount || _time.time + 1e-9 < slot->resumeAt))
            continue;
        RunRoutineStep(*slot);
    }
    --_iterating;
    if (_iterating == 0)
        std::erase_if(_routines, [](const auto& s) { return s->routine.Done() || !s->owner; });
}

// --- destruction -----------------------------------------------------------------------

void Scene::DestroyNow(GameObject& object) {
    if (object._destroying) return;
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    // The whole tree is flagged before any moment runs, so a parent's destroyed moment already
    // sees its children as going.
    for (GameObject* o : tree)
        o->_destroying = true;
    _destroyedToFree = true;
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->_components.size(); ++i)
            DestroyComponentNow(*o->_components[i]);
}

void Scene::ProcessDestructions() {
    // Destroyed moments may destroy more: run until nothing is due.
    ++_iterating;
    // The cap stops moments that keep destroying new objects from hanging the frame; requests left
    // over stay queued for the next call.
    for (int round = 0; round < 64; ++round) {
        bool any = false;
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : _pendingDestroy) {
            if (!p.object) continue;
            (p.at <= _time.time ? due : later).push_back(p);
        }
        // Put back before any moment runs, so that requests made by those moments are added to the
        // queue and seen in the next round.
        _pendingDestroy = std::move(later);
        std::vector<PendingComponentDestroy> components;
        components.swap(_pendingComponentDestroy);
        for (auto& p : due)
            if (GameObject* o = p.object.Get(); o && !o->_destroying) {
                DestroyNow(*o);
                any = true;
            }
        for (auto& p : components)
            if (Component* c = p.component.Get(); c && !c->_destroying) {
                DestroyComponentNow(*c);
                any = true;
            }
        if (!any) break;
    }
    --_iterating;
    // Handles go absent here even when an outer pass delays the freeing.
    ExpireDestroyed();
    // Memory goes only once no moment, routine step or destruction pass is running over it.
    if (_iterating == 0) FreeDestroyed();
}

void Scene::ExpireDestroyed() {
    if (!_destroyedToFree) return;
    for (Component* c : _components)
        if (c->_destroying) c->Expire();
    for (const auto& o : _objects)
        if (o->_destroying) o->Expire();
}

void Scene::FreeDestroyed() {
    // Comes before the early return because finished routines need sweeping even when nothing was
    // destroyed.
    std::erase_if(_routines, [](const auto& s) { return s->routine.Done() || !s->owner; });
    if (!_destroyedToFree) return;
    _destroyedToFree = false;
    const auto destroying = [](Component* c) { return c->_destroying; };
    // The raw pointer lists are cleared first, while the flag can still be read; once the owners
    // are freed, these pointers would dangle.
    std::erase_if(_components, destroying);
    std::erase_if(_physicsStepComponents, destroying);
    std::erase_if(_frameComponents, destroying);
    std::erase_if(_afterFrameComponents, destroying);
    std::erase_if(_pendingStart, destroying);
    std::erase_if(_pendingCreate, destroying);
    // Components destroyed on their own leave their live objects now.
    for (const auto& o : _objects)
        if (!o->_destroying) std::erase_if(o->_components, [](const auto& c) { return c->_destroying; });
    // Moved out of `_objects` first so the order of destruction can be chosen; the survivors keep
    // their creation order.
    std::vector<std::unique_ptr<GameObject>> dead;
    for (auto& o : _objects)
        if (o->_destroying) dead.push_back(std::move(o));
    std::erase_if(_objects, [](const auto& o) { return !o; });
    std::reverse(dead.begin(), dead.end()); // children, created later, go first
    dead.clear();
}

void Scene::DestroyImmediate(GameObject& object) {
    Activation active(*this);
    ++_iterating;
    DestroyNow(object);
    --_iterating;
    ExpireDestroyed();
    // Called from within a moment, this leaves the memory in place, and a later pass frees it.
    if (_iterating == 0) FreeDestroyed();
}

void Scene::DestroyAllNow(bool includePersistent) {
    Activation active(*this);
    // Repeats because destroyed moments may create new objects, with a limit in case they do so
    // each time.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (size_t i = 0; i < _objects.size(); ++i) {
            GameObject* o = _objects[i].get();
            // Only roots are requested, since DestroyNow takes their children along.
            if (!o->_destroying && o->GetTransform().Parent() == nullptr &&
                (includePersistent || !o->_persistent)) {
                Destroy(*o);
                any = true;
            }
        }
        if (!any) break;
        ProcessDestructions();
    }
}
