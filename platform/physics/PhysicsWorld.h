#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneService.h"

class btCollisionObject;
class btCollisionShape;
class btCollisionDispatcher;
class btManifoldPoint;
struct btBroadphasePair;
struct btCollisionObjectWrapper;
struct btDispatcherInfo;
class Collider;
class RigidBody;
class Scene;

// The scene's Bullet world. It advances exactly once per fixed step by the fixed step length, after
// every component's physics-step moment, and then reports trigger and collision contacts.
class PhysicsWorld : public SceneService {
public:
    static constexpr uint32_t AllLayers = 0xffffffffu;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(Scene& scene) { return scene.Service<PhysicsWorld>(); }

    // The nearest collider on one of the mask's layers that the ray meets within maxDistance; triggers
    // only when asked for. Colliders are where the last step left them.
    bool RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 RayHit& hit, bool hitTriggers = false);
    // The mask of the named layers of the scene's layer table (unknown names add nothing).
    uint32_t LayerMask(std::initializer_list<std::string> layerNames) const;
    bool LayersCollide(int layerA, int layerB) const;

    void OnPhysicsAdvance(float dt) override;
    uint64_t StepCount() const { return _stepCount; }

    // Bullet keeps what earlier objects left behind: its broadphase's handles and pair cache, contact
    // manifolds, the solver's state and the order of its object lists. This drops all of it: every
    // registered collider and body is taken out and built again at the next step, in registration order,
    // into a new broadphase, so a world that has run a long time steps as a new one with the same objects.
    void StartAfresh();
    // While held, fixed steps leave the world as it is: nothing moves and no contacts are reported.
    void HoldSteps(bool held) { _held = held; }
    bool StepsHeld() const { return _held; }

private:
    friend class Collider;
    friend class RigidBody;
    struct Bullet;
    struct Contact;
    class RayCallback;
    class PairFilter;
    class TriggerAlgorithm;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool destroyed);
    void MarkDirty(Collider& c);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void MarkDirty(RigidBody& b);

    void ReserveBroadphase();
    void RefreshSettings();
    void Prepare();
    void Detach(Collider& c);
    void Build(Collider& c);
    void Rebuild(RigidBody& b);
    void SyncBeforeStep(float dt);
    void SyncAfterStep();
    void ReportContacts();
    void Deliver(Collider& self, Collider& other, int kind, const Collision* collision);

    // Pairs with a trigger get an overlap test of their own instead of contact points; other pairs
    // go through Bullet's narrowphase.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    void FindTriggerOverlaps(const btCollisionObject* o0, const btCollisionObject* o1);
    static Collider* ResolveCollider(const btCollisionObject* object, int childIndex);
    static bool ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b);
    static bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int);
    uint32_t LayerBit(int layer) const { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

    std::unique_ptr<Bullet> _bt;
    uint32_t _collides[32];
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    std::vector<Collider*> _colliders; // registered, in registration order
    std::vector<Collider*> _statics;   // built without a rigid body
    std::vector<Collider*> _dirtyColliders;
    std::vector<RigidBody*> _bodies;
    std::vector<RigidBody*> _dirtyBodies;
    std::vector<Contact> _contacts; // touching pairs after the last step, sorted by key
    std::vector<Contact> _found;
    std::vector<Contact> _next;
    std::vector<Contact> _triggerOverlaps; // found during the last dispatch
    std::vector<std::pair<uint32_t, Collider*>>
        _retired; // serials of colliders disabled since the last report
    std::unordered_set<uint32_t> _destroyedSerials;
    uint32_t _nextSerial = 0;
    uint64_t _stepCount = 0;
    uint64_t _seenLayerChanges = 0;
    bool _aabbsStale = false;
    bool _held = false;
    // Layers some collider of a rigid body lies on; a ray cast on none of them tests only the static
    // colliders.
    uint32_t _movingLayers = 0;
    bool _movingLayersStale = true;
};
