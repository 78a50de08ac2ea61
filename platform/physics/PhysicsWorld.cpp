/*
 * Mirrors the scene's colliders and rigid bodies into a Bullet world and steps it. Registering or
 * changing a component only puts it in a dirty queue; Prepare later empties the queues, building
 * collider shapes first and then the bodies that gather them. A step refreshes the settings,
 * prepares, pushes transforms and pending forces into Bullet, simulates, copies the resulting
 * poses back and reports contacts, in that order. Static colliders and triggers have collision
 * objects of their own, while a body's solid colliders become children of its compound shape.
 * Bullet holds raw pointers to these shapes and objects, so they leave the world before they are
 * freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

namespace {

// A collider's layer, or the layers of a body's solid colliders, as a bit set.
uint32_t LayerBits(const btCollisionObject* o) {
    // Build and Rebuild store the mask in this signed index. Layer 31 makes it negative, and the
    // cast back restores the same bits.
    return static_cast<uint32_t>(o->getUserIndex2());
}

// Sweep and prune: bodies that move together, as a crowd does, change no pairs and cost no tree
// updates. Its quantized axes span this cube; farther objects still collide, only less cheaply.
constexpr float SweepExtent = 1e4f;
// ReserveBroadphase doubles this as objects arrive, and StartAfresh returns to it.
constexpr unsigned InitialBroadphaseCapacity = 1024;

// With no pair cache passed in, the sweep makes its own, so the overlap filter has to be set again
// on each new broadphase.
std::unique_ptr<bt32BitAxisSweep3> MakeBroadphase(unsigned capacity) {
    const btVector3 extent(SweepExtent, SweepExtent, SweepExtent);
    // No ray tree: it would follow every moving box each step for rays that rarely need it.
    return std::make_unique<bt32BitAxisSweep3>(-extent, extent, capacity, nullptr, true);
}

// Null means that no rigid body is behind the object, which is how the pair filter recognises a
// static collider.
RigidBody* OwnerBody(const btCollisionObject* o) {
    if (o->getUserIndex() == BodyObject) return static_cast<RigidBody*>(o->getUserPointer());
    if (o->getUserIndex() == ColliderObject)
        return static_cast<Collider*>(o->getUserPointer())->AttachedRigidBody();
    return nullptr;
}
} // namespace

// New broadphase pairs: never within one body, never between two static colliders, and only
// between layers the scene lets collide.
class PhysicsWorld::PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& world) : _world(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        RigidBody* b0 = OwnerBody(o0);
        RigidBody* b1 = OwnerBody(o1);
        if (b0 == b1) return false; // same body, or both static
        const uint32_t bits0 = LayerBits(o0), bits1 = LayerBits(o1);
        // Each round takes the lowest set bit and then clears it: bits 0b101 test layer 0, then
        // layer 2. One matching layer is enough to keep the pair, since ChildPairCollides sorts
        // out the single children later. An object with no layer bits pairs with nothing.
        for (uint32_t bits = bits0; bits; bits &= bits - 1)
            if (_world._collides[std::countr_zero(bits)] & bits1) return true;
        return false;
    }

private:
    // A reference, so the filter reads the layer table as RefreshSettings last filled it.
    const PhysicsWorld& _world;
};

// A child of a body's compound meets another shape only if their layers collide.
bool PhysicsWorld::ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    // The callback is one global shared by all worlds, so the layers are judged by the collider's
    // own world. Shapes that carry no collider are let through.
    if (!ca || !cb || !ca->_world) return true;
    return ca->_world->LayersCollide(ca->_layer, cb->_layer);
}

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneService(scene), _bt(std::make_unique<Bullet>()) {
    _bt->configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _bt->dispatcher = std::make_unique<btCollisionDispatcher>(_bt->configuration.get());
    // The dispatcher must exist before the capsule algorithms can be registered with it, and it
    // keeps pointing at them afterwards.
    _bt->capsuleAlgorithms.Register(*_bt->dispatcher, *_bt->configuration);
    _bt->dispatcher->setNearCallback(&NearCallback);
    _bt->broadphase = MakeBroadphase(_bt->broadphaseCapacity = InitialBroadphaseCapacity);
    _bt->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _bt->world = std::make_unique<btDiscreteDynamicsWorld>(_bt->dispatcher.get(), _bt->broadphase.get(),
                                                           _bt->solver.get(), _bt->configuration.get());
    _bt->filter = std::make_unique<PairFilter>(*this);
    _bt->world->getPairCache()->setOverlapFilterCallback(_bt->filter.get());
    _bt->world->setGravity(btVector3(0, 0, 0)); // gravity is added per body with its switch
    // Bullet then refreshes only the boxes of active objects during a step. A static collider that
    // is moved therefore needs updateSingleAabb by hand, as in SyncBeforeStep.
    _bt->world->setForceUpdateAllAabbs(false);
    // Both callbacks are process-wide globals. They are static functions, so a second world
    // setting them again changes nothing for the first.
    gContactAddedCallback = &CombineMaterials;
    gCompoundChildShapePairCallback = &ChildPairCollides;
    // The layer table has no initial values, so it must be filled before anything can ask which
    // layers collide.
    RefreshSettings();
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the scene drops its services; detach any that did not.
    for (Collider* c : std::vector<Collider*>(_colliders))
        RemoveCollider(*c, true);
    // Both loops walk copies because the removals erase from the member lists. With the colliders
    // detached first, the bodies have none left to hand back as static ones.
    for (RigidBody* b : std::vector<RigidBody*>(_bodies))
        RemoveBody(*b);
}

// The sweep has a fixed number of handles: before it runs out, every object moves into one twice as large
// (their pairs, and so their manifolds, start afresh).
void PhysicsWorld::ReserveBroadphase() {
    btDiscreteDynamicsWorld& world = *_bt->world;
    // Callers ask just before adding one object that is not in the world yet. With a capacity of
    // 1024, the call that finds 1024 objects present grows the sweep to 2048.
    if (static_cast<unsigned>(world.getNumCollisionObjects()) < _bt->broadphaseCapacity) return;
    struct Entry {
        btCollisionObject* object;
        int group, mask;
    };
    // The filter group and mask live in the broadphase proxy, which removal destroys, so they are
    // saved first. The list also keeps the original order for adding the objects back.
    std::vector<Entry> entries;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = world.getCollisionObjectArray()[i];
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        entries.push_back({o, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask});
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        world.removeCollisionObject(it->object);
    auto grown = MakeBroadphase(_bt->broadphaseCapacity *= 2);
    grown->getOverlappingPairCache()->setOverlapFilterCallback(_bt->filter.get());
    // The world must point at the new broadphase before the assignment below destroys the old one.
    world.setBroadphase(grown.get());
    _bt->broadphase = std::move(grown);
    // Rigid bodies need addRigidBody: addCollisionObject alone would leave them out of the list of
    // bodies that Bullet moves.
    for (const Entry& e : entries)
        if (btRigidBody* body = btRigidBody::upcast(e.object))
            world.addRigidBody(body, e.group, e.mask);
        else
            world.addCollisionObject(e.object, e.group, e.mask);
}

void PhysicsWorld::StartAfresh() {
    // Detach leaves the collider registered, so this list does not change under the loop.
    for (Collider* c : _colliders)
        Detach(*c);
    btDiscreteDynamicsWorld& world = *_bt->world;
    for (RigidBody* b : _bodies)
        if (b->_body->isInWorld()) world.removeRigidBody(b->_body.get());
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
        world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    // The capacity drops back too, so a world that once grew does not keep its larger sweep.
    auto fresh = MakeBroadphase(_bt->broadphaseCapacity = InitialBroadphaseCapacity);
    fresh->getOverlappingPairCache()->setOverlapFilterCallback(_bt->filter.get());
    world.setBroadphase(fresh.get());
    _bt->broadphase = std::move(fresh);
    // Puts the solver's random seed back to its start, since constraint order can depend on it.
    _bt->solver->reset();
    // Detach has queued bodies in the order their colliders came out. MarkDirty skips anything
    // already flagged, so flags and queues are cleared first; the loops below then queue
    // everything in registration order.
    for (Collider* c : _dirtyColliders)
        c->_dirty = false;
    for (RigidBody* b : _dirtyBodies)
        b->_dirty = false;
    _dirtyColliders.clear();
    _dirtyBodies.clear();
    for (Collider* c : _colliders)
        MarkDirty(*c);
    for (RigidBody* b : _bodies)
        MarkDirty(*b);
    _aabbsStale = true;
}

void PhysicsWorld::RefreshSettings() {
    const SceneSettings& s = GetScene().Settings();
    std::fill(std::begin(_collides), std::end(_collides), AllLayers);
    for (const auto& [a, b] : s.ignoredLayerPairs) {
        // Indexes outside 0 to 31 have no row in the table, and shifting a 32-bit value that far
        // is undefined.
        if (a < 0 || a >= 32 || b < 0 || b >= 32) continue;
        // Both directions are cleared to keep the table symmetric, so a lookup from either side
        // agrees. Ignoring the pair 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
        _collides[a] &= ~(1u << b);
        _collides[b] &= ~(1u << a);
    }
    _gravity = s.gravity;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // A layer outside the table has no rule against it and counts as colliding.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (_collides[a] >> b) & 1u;
}

uint32_t PhysicsWorld::LayerMask(std::initializer_list<std::string> names) const {
    uint32_t mask = 0;
    for (const std::string& name : names)
        mask |= LayerBit(GetScene().LayerIndex(name));
    return mask;
}

// --- registration ----------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._registered) return;
    c._world = this;
    c._registered = true;
    // Each registration takes a new serial, starting at 1, so a collider that is disabled and
    // enabled again counts as a new one in contact keys.
    c._serial = ++_nextSerial;
    _colliders.push_back(&c);
    MarkDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider& c, bool destroyed) {
    if (c._registered) {
        Detach(c);
        std::erase(_colliders, &c);
        if (c._dirty) std::erase(_dirtyColliders, &c);
        c._dirty = false;
        c._registered = false;
        // The serial outlives the registration here, so that contacts recorded under it can still
        // be traced to their collider.
        _retired.emplace_back(c._serial, &c);
    }
    // This also runs for a collider that was unregistered earlier. One disabled and enabled
    // several times may have several retired serials, and all of them are marked.
    if (destroyed)
        for (const auto& [serial, owner] : _retired)
            if (owner == &c) _destroyedSerials.insert(serial);
}

void PhysicsWorld::MarkDirty(Collider& c) {
    // The flag keeps a component from being queued twice, however many of its properties change
    // before the next Prepare.
    if (!c._registered || c._dirty) return;
    c._dirty = true;
    _dirtyColliders.push_back(&c);
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (b._registered) return;
    b._world = this;
    b._registered = true;
    b._compound = std::make_unique<btCompoundShape>(false); // few children: a list beats a tree
    // There is no motion state, so poses are copied by hand before and after each step. The
    // inertia of 1 is a placeholder until Rebuild computes the real one.
    btRigidBody::btRigidBodyConstructionInfo info(b._mass, nullptr, b._compound.get(), btVector3(1, 1, 1));
    info.m_friction = 0.0f;
    b._body = std::make_unique<btRigidBody>(info);
    b._body->setUserPointer(&b);
    b._body->setUserIndex(BodyObject);
    // Without this flag, addRigidBody would give the body the world's gravity; SyncBeforeStep adds
    // gravity itself.
    b._body->setFlags(b._body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b._body->setCollisionFlags(b._body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b._body->setSleepingThresholds(0.05f, 0.05f);
    // The component keeps its velocities while unregistered: RemoveBody saves them, and they are
    // restored here.
    b._body->setLinearVelocity(ToBt(b._velocity));
    b._body->setAngularVelocity(ToBt(b._angularVelocity));
    _bodies.push_back(&b);
    MarkDirty(b);
    // Colliders below may now belong to this body.
    std::vector<Collider*> below;
    b.GetGameObject().GetComponentsInChildren<Collider>(below);
    for (Collider* c : below)
        MarkDirty(*c);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (!b._registered) return;
    if (b._body->isInWorld()) _bt->world->removeRigidBody(b._body.get());
    // Velocities must be read before the Bullet body is freed below.
    b._velocity = ToGlm(b._body->getLinearVelocity());
    b._angularVelocity = ToGlm(b._body->getAngularVelocity());
    for (Collider* c : b._colliders) {
        c->_body = nullptr;
        // Only a body's triggers have an object here. It was placed relative to this body, so it
        // goes, and the next Build attaches the collider to a higher body or makes it static.
        if (c->_object) {
            _bt->world->removeCollisionObject(c->_object.get());
            c->_object.reset();
        }
        MarkDirty(*c);
    }
    b._colliders.clear();
    std::erase(_bodies, &b);
    if (b._dirty) std::erase(_dirtyBodies, &b);
    b._dirty = false;
    b._registered = false;
    // The body points at the compound, so it is freed first. The child shapes stay with their
    // colliders.
    b._body.reset();
    b._compound.reset();
}

void PhysicsWorld::MarkDirty(RigidBody& b) {
    if (!b._registered || b._dirty) return;
    b._dirty = true;
    _dirtyBodies.push_back(&b);
}

// --- building --------------------------------------------------------------------------

void PhysicsWorld::Detach(Collider& c) {
    // Works on a collider that was never built, where there is neither an object nor a body to
    // undo.
    if (c._object) {
        _bt->world->removeCollisionObject(c._object.get());
        c._object.reset();
        // An object without a body is a static collider. This has to be asked before _body is
        // cleared below.
        if (!c._body) std::erase(_statics, &c);
    }
    if (RigidBody* b = c._body) {
        // The compound holds a raw pointer to the shape, and Build frees the shape right after
        // this call.
        if (c._shape) b->_compound->removeChildShape(c._shape.get());
        std::erase(b->_colliders, &c);
        c._body = nullptr;
        MarkDirty(*b);
    }
}

void PhysicsWorld::Build(Collider& c) {
    Detach(c);
    RigidBody* body = nullptr;
    // Finds the nearest registered body, starting at the collider's own object and going up.
    // Unregistered bodies on the way are passed over.
    for (Transform* t = &c.GetTransform(); t && !body; t = t->Parent())
        if (RigidBody* candidate = t->GetGameObject().GetComponent<RigidBody>();
            candidate && candidate->_registered)
            body = candidate;
    Transform& ct = c.GetTransform();
    c._layer = c.GetGameObject().Layer();
    c._shape.reset();
    // The absolute scale keeps a mirrored object, say with scale -2, from producing a shape of
    // negative size.
    c._shape = c.CreateShape(glm::abs(ct.LossyScale()));
    // With no shape the collider stays registered but takes no part in collisions until it is
    // marked dirty again.
    if (!c._shape) return;
    c._shape->setUserPointer(&c);
    c._shape->setUserIndex(c._layer);
    c._shape->setUserIndex2(static_cast<int>(c._serial));
    const glm::vec3 position = ct.TransformPoint(c.LocalCenter());
    const glm::quat rotation = ct.Rotation();
    auto makeObject = [&](bool isStatic) {
        c._object = std::make_unique<btCollisionObject>();
        c._object->setCollisionShape(c._shape.get());
        c._object->setUserPointer(&c);
        c._object->setUserIndex(ColliderObject);
        c._object->setUserIndex2(static_cast<int>(LayerBit(c._layer)));
        c._object->setFriction(c._material.friction);
        c._object->setRestitution(c._material.bounciness);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (isStatic) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c._object->setCollisionFlags(flags);
    };
    if (body) {
        Transform& bt = body->GetTransform();
        const glm::quat inv = glm::inverse(bt.Rotation());
        // Offsets are kept in the body's frame from its origin; the centre of mass is subtracted
        // where they are used. With an unrotated body at x = 2 and the collider's centre at x = 5
        // the offset is 3, and a centre of mass at x = 1 puts the child at 2.
        c._offsetPosition = inv * (position - bt.Position());
        c._offsetRotation = glm::normalize(inv * rotation);
        c._body = body;
        body->_colliders.push_back(&c);
        MarkDirty(*body);
        // A solid collider gets no object, because Rebuild puts its shape in the compound. A
        // trigger needs one, since the no-response flag applies to a whole object.
        if (c._isTrigger) {
            makeObject(false);
            c._object->setWorldTransform(body->_body->getWorldTransform() *
                                         ToBt(c._offsetRotation, c._offsetPosition - body->_centerOfMass));
            ReserveBroadphase();
            _bt->world->addCollisionObject(c._object.get());
        }
    } else {
        makeObject(true);
        c._object->setWorldTransform(ToBt(rotation, position));
        c._syncedVersion = ct.Version();
        ReserveBroadphase();
        _bt->world->addCollisionObject(c._object.get());
        _bt->world->updateSingleAabb(c._object.get()); // the sweep keeps the box only from its first move
        _statics.push_back(&c);
    }
}

void PhysicsWorld::Rebuild(RigidBody& b) {
    btRigidBody& rb = *b._body;
    // The body leaves the world before its shape, flags and mass change, because adding it again
    // picks its collision group and creates its box from them.
    if (rb.isInWorld()) _bt->world->removeRigidBody(&rb);
    btCompoundShape& compound = *b._compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    uint32_t bits = 0;
    int solids = 0;
    for (Collider* c : b._colliders)
        if (!c->_isTrigger && c->_shape) {
            compound.addChildShape(ToBt(c->_offsetRotation, c->_offsetPosition - b._centerOfMass),
                                   c->_shape.get());
            bits |= LayerBit(c->_layer);
            // Only convex children share the mass; a mesh in the compound collides but adds no
            // inertia.
            solids += c->_shape->isConvex() ? 1 : 0;
        }
    // A body without solid colliders falls back to its own object's layer, so its mask is not
    // simply empty.
    if (compound.getNumChildShapes() == 0) bits = LayerBit(b.GetGameObject().Layer());
    rb.setUserIndex2(static_cast<int>(bits));

    // Inertia about the centre of mass: each convex child's own, turned into the body frame, plus the
    // parallel-axis term; the mass is shared evenly.
    const float mass = std::max(b._mass, 1e-6f);
    glm::vec3 inertia(0.0f);
    if (solids > 0) {
        const float share = mass / static_cast<float>(solids);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const btCollisionShape* shape = compound.getChildShape(i);
            if (!shape->isConvex()) continue;
            btVector3 local;
            shape->calculateLocalInertia(share, local);
            const btTransform& ct = compound.getChildTransform(i);
            const btMatrix3x3& r = ct.getBasis();
            const btVector3 d = ct.getOrigin();
            for (int k = 0; k < 3; ++k) {
                float turned = 0.0f;
                for (int j = 0; j < 3; ++j)
                    turned += r[k][j] * r[k][j] * local[j];
                // The parallel-axis term uses the distance from each axis, with d measured from
                // the centre of mass. A share of 2 at d = (3, 0, 0) adds 2 * (9 - 9) = 0 about x
                // and 2 * 9 = 18 about y and z.
                inertia[k] += turned + share * (d.length2() - d[k] * d[k]);
            }
        }
    } else {
        inertia = glm::vec3(0.1f * mass);
    }

    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b._isKinematic) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must not fall asleep, or later moves of its transform could go
        // unnoticed by what rests on it.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        // A mass above zero also clears Bullet's static flag, which the zero mass of the kinematic
        // branch sets. It therefore has to follow setCollisionFlags, which may write the old flag
        // back.
        rb.setMassProps(mass, ToBt(glm::max(inertia, glm::vec3(1e-6f))));
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
    }
    // Bullet's damping stays off because SyncBeforeStep applies drag itself.
    rb.setDamping(0.0f, 0.0f);
    rb.updateInertiaTensor();

    Transform& t = b.GetTransform();
    const glm::quat rotation = t.Rotation();
    // Bullet places a body by its centre of mass, the scene by its origin. An origin at (0, 1, 0),
    // turned 90 degrees about z, with a centre of mass at (1, 0, 0) gives (0, 2, 0).
    const btTransform pose = ToBt(rotation, t.Position() + rotation * b._centerOfMass);
    rb.setWorldTransform(pose);
    // Setting both poses keeps Bullet from reading the jump to the new place as motion.
    rb.setInterpolationWorldTransform(pose);
    b._syncedVersion = t.Version();
    ReserveBroadphase();
    _bt->world->addRigidBody(&rb);
    rb.setGravity(btVector3(0, 0, 0));
    for (Collider* c : b._colliders)
        if (c->_object)
            c->_object->setWorldTransform(pose *
                                          ToBt(c->_offsetRotation, c->_offsetPosition - b._centerOfMass));
}

void PhysicsWorld::Prepare() {
    // Ray casts prepare too, once per caster: scan for moved layers only after some object changed one.
    if (const uint64_t changes = GetScene().LayerChangeCount(); changes != _seenLayerChanges) {
        _seenLayerChanges = changes;
        for (Collider* c : _colliders)
            if (c->GetGameObject().Layer() != c->_layer) MarkDirty(*c);
    }
    // Colliders go before bodies because Build marks the body it joins, which is then rebuilt in
    // the same round. Swapping the queues out lets MarkDirty append while the loops run.
    while (!_dirtyColliders.empty() || !_dirtyBodies.empty()) {
        std::vector<Collider*> colliders;
        colliders.swap(_dirtyColliders);
        for (Collider* c : colliders) {
            // Cleared before building, so a change made during the build can queue the collider
            // again.
            c->_dirty = false;
            if (c->_registered) Build(*c);
        }
        std::vector<RigidBody*> bodies;
        bodies.swap(_dirtyBodies);
        for (RigidBody* b : bodies) {
            b->_dirty = false;
            if (b->_registered) Rebuild(*b);
        }
        _movingLayersStale = true;
    }
    if (_movingLayersStale) {
        _movingLayersStale = false;
        _movingLayers = 0;
        for (const RigidBody* b : _bodies) {
            // The body's own mask covers its solid colliders; the inner loop adds the layers of
            // its triggers.
            _movingLayers |= static_cast<uint32_t>(b->_body->getUserIndex2());
            for (const Collider* c : b->_colliders)
                _movingLayers |= LayerBit(c->_layer);
        }
    }
}

// --- the step --------------------------------------------------------------------------

void PhysicsWorld::OnPhysicsAdvance(float dt) {
    if (_held) return;
    RefreshSettings();
    // Must come before the sync, which expects each static collider to have its object.
    Prepare();
    SyncBeforeStep(dt);
    // The dispatch inside stepSimulation fills this list again, so it is emptied just before.
    _triggerOverlaps.clear();
    // One step of exactly dt: no substeps and no interpolation, so runs repeat bit for bit.
    _bt->world->stepSimulation(dt, 0, dt);
    ++_stepCount;
    _aabbsStale = true;
    SyncAfterStep();
    ReportContacts();
}

void PhysicsWorld::SyncBeforeStep(float dt) {
    for (RigidBody* b : _bodies) {
        btRigidBody& rb = *b->_body;
        Transform& t = b->GetTransform();
        const glm::vec3 com = b->_centerOfMass;
        // A version other than the one last synced means the transform was changed from outside
        // since then.
        if (t.Version() != b->_syncedVersion || b->_hasMovePosition || b->_hasMoveRotation) {
            glm::vec3 position = t.Position();
            glm::quat rotation = t.Rotation();
            if (b->_hasMovePosition) position = b->_movePosition;
            if (b->_hasMoveRotation) rotation = glm::normalize(b->_moveRotation);
            const btTransform pose = ToBt(rotation, position + rotation * com);
            rb.setWorldTransform(pose);
            // Bullet derives a kinematic body's velocity from the old interpolation pose to the
            // new one, so that pose is left alone. A move of 0.1 in a step of 0.02 becomes a speed
            // of 5, which pushes other bodies.
            if (!b->_isKinematic) rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
            if (b->_hasMovePosition || b->_hasMoveRotation) t.SetPositionAndRotation(position, rotation);
            // Read after the write above, so the world's own change is not taken for an outside
            // one at the next step.
            b->_syncedVersion = t.Version();
            b->_hasMovePosition = b->_hasMoveRotation = false;
        }
        if (!b->_isKinematic && rb.isActive()) {
            const float invMass = rb.getInvMass();
            glm::vec3 v = ToGlm(rb.getLinearVelocity());
            // Forces and accelerations act over dt, impulses and deltas at once. With mass 2 and
            // dt 0.02, a force of 10 adds 0.1 and an impulse of 10 adds 5.
            v += (b->_linearForce * invMass + b->_linearAccel) * dt + b->_linearImpulse * invMass +
                 b->_linearDelta;
            if (b->_useGravity) v += _gravity * dt;
            // Dividing, not subtracting, means a large positive drag slows the body but cannot
            // reverse it: drag 5 with dt 0.02 scales the velocity by 1 / 1.1, about 0.91.
            v *= 1.0f / (1.0f + b->_drag * dt);
            glm::vec3 w = ToGlm(rb.getAngularVelocity());
            if (b->_hasPending) {
                const btMatrix3x3& invInertia = rb.getInvInertiaTensorWorld();
                w += ToGlm(invInertia * ToBt(b->_torque * dt + b->_angularImpulse)) + b->_angularAccel * dt +
                     b->_angularDelta;
            }
            w *= 1.0f / (1.0f + b->_angularDrag * dt);
            const float speed = glm::length(w);
            if (speed > b->_maxAngularVelocity && speed > 0.0f) w *= b->_maxAngularVelocity / speed;
            rb.setLinearVelocity(ToBt(v));
            rb.setAngularVelocity(ToBt(w));
            // Keeps the velocity from before the solver changes it through contacts.
            b->_stepStartVelocity = v;
        }
        // Outside the branch above, so requests made on a kinematic or sleeping body are dropped
        // and do not pile up until it moves again.
        if (b->_hasPending) {
            b->_linearForce = b->_linearAccel = b->_linearImpulse = b->_linearDelta = glm::vec3(0.0f);
            b->_torque = b->_angularAccel = b->_angularImpulse = b->_angularDelta = glm::vec3(0.0f);
            b->_hasPending = false;
        }
        const btTransform& pose = rb.getWorldTransform();
        // Triggers are separate objects that Bullet does not carry along, so they are placed from
        // the body's pose before each step.
        for (Collider* c : b->_colliders)
            if (c->_object)
                c->_object->setWorldTransform(pose * ToBt(c->_offsetRotation, c->_offsetPosition - com));
    }
    for (Collider* c : _statics) {
        Transform& t = c->GetTransform();
        if (t.Version() == c->_syncedVersion) continue;
        c->_object->setWorldTransform(ToBt(t.Rotation(), t.TransformPoint(c->LocalCenter())));
        _bt->world->updateSingleAabb(c->_object.get());
        c->_syncedVersion = t.Version();
    }
}

void PhysicsWorld::SyncAfterStep() {
    for (RigidBody* b : _bodies) {
        btRigidBody& rb = *b->_body;
        // Kinematic bodies are driven by their transforms, and sleeping ones have not moved, so
        // neither is written back.
        if (b->_isKinematic || !rb.isActive()) continue;
        const btTransform& pose = rb.getWorldTransform();
        const glm::quat rotation = glm::normalize(ToGlm(pose.getRotation()));
        Transform& t = b->GetTransform();
        // Undoes the shift to the centre of mass made when the pose was handed to Bullet.
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()) - rotation * b->_centerOfMass, rotation);
        b->_syncedVersion = t.Version();
    }
}
