/*
 * Works out which colliders touch in a step and tells their components. While Bullet steps, the
 * near callback gives suitable trigger pairs a light algorithm that records overlaps in a list;
 * other pairs produce manifolds, whose points take friction and bounce from both colliders'
 * materials. After the step, ReportContacts merges both sources into one list ordered by serial
 * pair, compares it with the previous step's list and delivers the differences. Handlers run in
 * that last part and may disable or destroy colliders, so serials decide whether a stored pointer
 * may still be used.
 */
#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeOverlap.h"

namespace {
enum ReportKind { Entered, Staying, Left, Collided };

// For a child of a compound the wrapper holds the child's shape, whose user pointer Build set to
// its collider. A mesh contact wraps a temporary triangle without one, so the object is asked
// next, and only if it belongs to a collider: a body's object points at a RigidBody.
const Collider* ColliderOf(const btCollisionObjectWrapper* w) {
    if (const void* p = w->getCollisionShape()->getUserPointer()) return static_cast<const Collider*>(p);
    const btCollisionObject* o = w->getCollisionObject();
    return o->getUserIndex() == ColliderObject ? static_cast<const Collider*>(o->getUserPointer()) : nullptr;
}
} // namespace

// Bullet calls this as it adds a contact point, if either object has the custom-material flag that
// Build and AddBody set. It replaces Bullet's product of the two objects' values, which would give
// bodies no friction, since AddBody sets theirs to 0.
bool PhysicsWorld::CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                                    const btCollisionObjectWrapper* w1, int, int) {
    const Collider* c0 = ColliderOf(w0);
    const Collider* c1 = ColliderOf(w1);
    if (!c0 || !c1) return true;
    const PhysicsMaterial& m0 = c0->Material();
    const PhysicsMaterial& m1 = c1->Material();
    point.m_combinedFriction =
        PhysicsMaterial::Combine(m0.friction, m0.frictionCombine, m1.friction, m1.frictionCombine);
    point.m_combinedRestitution =
        PhysicsMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
    return true;
}

Collider* PhysicsWorld::ResolveCollider(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == ColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != BodyObject) return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    const int n = compound->getNumChildShapes();
    // An index outside the range is accepted only when there is a single child and so no doubt.
    // With three children and index -1 the result is null, and the callers drop the contact or
    // hit.
    if (childIndex < 0 || childIndex >= n) childIndex = n == 1 ? 0 : -1;
    if (childIndex < 0) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

namespace {
// Calls f(collider, shape, world pose) for a collider's own object or for each child of a body's compound.
template <class F> void ForEachPart(const btCollisionObject* o, F&& f) {
    if (o->getUserIndex() == ColliderObject) {
        f(static_cast<Collider*>(o->getUserPointer()), *o->getCollisionShape(), o->getWorldTransform());
        return;
    }
    if (o->getUserIndex() != BodyObject) return;
    const auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        if (auto* c = static_cast<Collider*>(child->getUserPointer()))
            f(c, *child, o->getWorldTransform() * compound->getChildTransform(i));
    }
}

// Rebuild leaves triggers out of the compound, so a trigger is found as a collider's own object,
// never as a body.
bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == ColliderObject &&
           (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// The algorithm is chosen for a whole object pair, so one shape pair without a closed-form test
// sends all of them to Bullet. An empty compound forms no shape pairs and counts as covered.
bool EveryPartHasOverlapTest(const btCollisionObject* o0, const btCollisionObject* o1) {
    bool all = true;
    ForEachPart(o0, [&](Collider*, const btCollisionShape& s0, const btTransform&) {
        ForEachPart(o1, [&](Collider*, const btCollisionShape& s1, const btTransform&) {
            all = all && HasOverlapTest(s0, s1);
        });
    });
    return all;
}
} // namespace

// Triggers need to know only whether they overlap, never contact points or a solver response. Where
// our closed-form tests give Bullet's answer, a trigger pair gets this algorithm in place of Bullet's:
// no manifold, only an entry in the world's overlap list. The rest (the GJK-based pairs) keep Bullet's
// narrowphase.
class PhysicsWorld::TriggerAlgorithm : public btCollisionAlgorithm {
public:
    TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, PhysicsWorld& world)
        : btCollisionAlgorithm(ci), _world(world) {}
    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult*) override {
        _world.FindTriggerOverlaps(w0->getCollisionObject(), w1->getCollisionObject());
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // 1 stands for the whole step, meaning no earlier impact.
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}

private:
    PhysicsWorld& _world;
};

void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    // The algorithm stays on the pair, so this choice is made once in the pair's life. A changed
    // shape gets a new choice, because rebuilding takes its object out of the world and adds it
    // again.
    if (!pair.m_algorithm) {
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const btCollisionObject* trigger = IsTriggerObject(o0) ? o0 : IsTriggerObject(o1) ? o1 : nullptr;
        PhysicsWorld* world =
            trigger ? static_cast<const Collider*>(trigger->getUserPointer())->_world : nullptr;
        if (world && EveryPartHasOverlapTest(o0, o1)) {
            const btCollisionAlgorithmConstructionInfo ci(&dispatcher, 0);
            // Bullet destroys a pair's algorithm itself and hands the memory back to the
            // dispatcher, so it has to come from there and be constructed in place.
            void* memory = dispatcher.allocateCollisionAlgorithm(sizeof(TriggerAlgorithm));
            pair.m_algorithm = new (memory) TriggerAlgorithm(ci, *world);
        }
    }
    // The default callback runs the algorithm set above, or picks Bullet's own if the pair still
    // has none.
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::FindTriggerOverlaps(const btCollisionObject* o0, const btCollisionObject* o1) {
    ForEachPart(o0, [&](Collider* c0, const btCollisionShape& s0, const btTransform& pose0) {
        ForEachPart(o1, [&](Collider* c1, const btCollisionShape& s1, const btTransform& pose1) {
            // Layer and serial ride on the shapes, so the colliders themselves stay untouched here.
            if (c0 == c1 || !LayersCollide(s0.getUserIndex(), s1.getUserIndex())) return;
            if (!ShapesOverlap(s0, pose0, s1, pose1)) return;
            const auto serial0 = static_cast<uint32_t>(s0.getUserIndex2());
            const auto serial1 = static_cast<uint32_t>(s1.getUserIndex2());
            Contact& e = _triggerOverlaps.emplace_back();
            // The lower serial goes into the upper half of the key, so a pair has one key
            // whichever way round Bullet names it: serials 7 and 3 give a key with 3 above and 7
            // below.
            const bool inOrder = serial0 < serial1;
            e.a = inOrder ? c0 : c1;
            e.b = inOrder ? c1 : c0;
            e.key = inOrder ? (static_cast<uint64_t>(serial0) << 32) | serial1
                            : (static_cast<uint64_t>(serial1) << 32) | serial0;
            e.trigger = e.touching = true;
        });
    });
}

// Touching pairs come from our trigger overlaps and the dispatcher's manifolds (a point with negative
// distance), sorted by their serials and compared with the last step's: new pairs enter, kept trigger
// pairs stay, gone ones leave.
void PhysicsWorld::ReportContacts() {
    // The swap takes this step's overlaps and hands the old buffer back for the next step, so both
    // keep their capacity.
    _found.swap(_triggerOverlaps);
    _triggerOverlaps.clear();
    btCollisionDispatcher& dispatcher = *_bt->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        int best = 0;
        for (int p = 1; p < points; ++p)
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(best).getDistance()) best = p;
        const btManifoldPoint& deepest = m->getContactPoint(best);
        Collider* c0 = ResolveCollider(m->getBody0(), deepest.m_index0);
        Collider* c1 = ResolveCollider(m->getBody1(), deepest.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        Contact e;
        e.trigger = c0->_isTrigger || c1->_isTrigger;
        e.touching = deepest.getDistance() < 0.0f;
        // A trigger pair that is only near counts for nothing. A solid one is kept, because it
        // carries on a running collision below: a body that lifts by a hair and settles does not
        // collide anew.
        if (e.trigger && !e.touching) continue;
        e.depth = -deepest.getDistance();
        glm::vec3 normal = ToGlm(deepest.m_normalWorldOnB); // from body 1 towards body 0
        float impulse = 0.0f;
        // The pushes of all points are added up, but the deepest point's normal gives the
        // direction of the sum.
        for (int p = 0; p < points; ++p)
            impulse += m->getContactPoint(p).getAppliedImpulse();
        // Swapping the colliders must turn the normal as well, so that it still points from b
        // towards a.
        if (c0->_serial > c1->_serial) {
            std::swap(c0, c1);
            normal = -normal;
        }
        e.a = c0;
        e.b = c1;
        e.key = (static_cast<uint64_t>(c0->_serial) << 32) | c1->_serial;
        e.point = ToGlm(deepest.getPositionWorldOnB());
        e.normal = normal;
        e.impulse = normal * impulse;
        _found.push_back(e);
    }
    std::sort(_found.begin(), _found.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    // Two manifolds of one collider pair count once.
    size_t kept = 0;
    for (size_t i = 0; i < _found.size(); ++i) {
        if (kept > 0 && _found[kept - 1].key == _found[i].key) {
            Contact& k = _found[kept - 1];
            k.touching |= _found[i].touching;
            // The deeper duplicate takes the slot with its own point, normal and impulse; impulses
            // are not added up. The touching flag is carried over, so depths 0.01 and 0.03 keep
            // the second entry and stay touching if either was.
            if (_found[i].depth > k.depth) std::swap(k, _found[i]), k.touching |= _found[i].touching;
            continue;
        }
        _found[kept++] = _found[i];
    }
    _found.resize(kept);

    // Handlers may disable more colliders while this runs. Their pairs can still be in the list
    // kept for the next step, so only the entries present now are dropped at the end.
    const size_t retiredBefore = _retired.size();
    // This reads serials from the key alone and must come before any use of e.a or e.b, which
    // dangle once their collider is destroyed.
    auto alive = [this](const Contact& e) {
        return _destroyedSerials.empty() ||
               (!_destroyedSerials.contains(e.SerialA()) && !_destroyedSerials.contains(e.SerialB()));
    };
    // A collider that a handler disabled and enabled again has a new serial, so a pair found under
    // the old one is no longer current.
    auto current = [&](const Contact& e) {
        return alive(e) && e.a->_registered && e.b->_registered && e.a->_serial == e.SerialA() &&
               e.b->_serial == e.SerialB();
    };
    auto report = [&](const Contact& e, int kind) {
        if (kind == Collided) {
            Collision seenByA, seenByB;
            // The solver has already changed the bodies' velocities, so the ones saved before the
            // step are used, and a static collider counts as at rest. If a moves at (5, 0, 0) into
            // a static b, a sees (-5, 0, 0) and b sees (5, 0, 0).
            const glm::vec3 va = e.a->_body ? e.a->_body->_stepStartVelocity : glm::vec3(0.0f);
            const glm::vec3 vb = e.b->_body ? e.b->_body->_stepStartVelocity : glm::vec3(0.0f);
            seenByA = {e.b, e.b->_body, &e.b->GetGameObject(), e.point, e.normal, vb - va, e.impulse};
            seenByB = {e.a, e.a->_body, &e.a->GetGameObject(), e.point, -e.normal, va - vb, -e.impulse};
            Deliver(*e.a, *e.b, kind, &seenByA);
            // The first delivery may have destroyed either collider, so the second side needs its
            // own check.
            if (alive(e)) Deliver(*e.b, *e.a, kind, &seenByB);
            return;
        }
        Deliver(*e.a, *e.b, kind, nullptr);
        if (alive(e)) Deliver(*e.b, *e.a, kind, nullptr);
    };

    std::vector<Contact>& next = _next; // kept between steps so the diff allocates nothing
    next.clear();
    size_t i = 0, j = 0;
    // Both lists are sorted by key, so one pass finds the differences. Old trigger pairs 3 and 8
    // against new ones 3 and 5 give staying for 3, entered for 5 and left for 8. If a pair's
    // trigger flag changed, its keys match but its kinds do not, and the <= ends the old pair
    // before the new one starts.
    while (i < _contacts.size() || j < _found.size()) {
        const bool hasOld = i < _contacts.size();
        const bool hasNew = j < _found.size();
        const bool same = hasOld && hasNew && _contacts[i].key == _found[j].key &&
                          _contacts[i].trigger == _found[j].trigger;
        if (same) {
            const Contact& e = _found[j];
            next.push_back(e);
            if (e.trigger && current(e)) report(e, Staying);
            ++i, ++j;
        } else if (hasOld && (!hasNew || _contacts[i].key <= _found[j].key)) {
            const Contact& e = _contacts[i];
            // A disabled collider still exists, so its pairs do report leaving; asking for a
            // current pair here would silence that.
            if (e.trigger && alive(e)) report(e, Left);
            ++i;
        } else {
            const Contact& e = _found[j];
            if (e.trigger || e.touching) {
                next.push_back(e);
                if (current(e)) report(e, e.trigger ? Entered : Collided);
            }
            ++j;
        }
    }
    // Pairs of colliders destroyed by handlers may already be in the new list. They must go before
    // the serials that identify them are cleared.
    if (!_destroyedSerials.empty()) std::erase_if(next, [&](const Contact& e) { return !alive(e); });
    _contacts.swap(next);
    _destroyedSerials.clear();
    _retired.erase(_retired.begin(), _retired.begin() + static_cast<std::ptrdiff_t>(retiredBefore));
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, int kind, const Collision* collision) {
    auto to = [&](GameObject& object) {
        const auto& components = object.Components();
        // Going by index and reading the size each time lets a handler add components without
        // leaving a stale iterator behind.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (!c->IsActiveAndEnabled() || c->IsDestroying()) continue;
            switch (kind) {
            case Entered:
                c->OnTriggerEntered(other);
                break;
            case Staying:
                c->OnTriggerStaying(other);
                break;
            case Left:
                c->OnTriggerLeft(other);
                break;
            default:
                c->OnCollision(*collision);
                break;
            }
        }
    };
    GameObject& own = self.GetGameObject();
    RigidBody* body = self._body;
    to(own);
    // The body's object hears the event as well, unless it is the collider's own object, which
    // would then hear it twice.
    if (body && &body->GetGameObject() != &own) to(body->GetGameObject());
}
