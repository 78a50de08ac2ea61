#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"

namespace {
enum class Kind { Sphere, Capsule, LyingCapsule, Box, Road };

struct Placed {
    Kind kind;
    glm::vec3 position{0.0f};
    glm::vec3 degrees{0.0f}; // rotation about x, then y, then z
};

// Sphere radius 0.5, capsule radius 0.3 and height 1.2 (upright, or lying along x), unit box, and a
// flat 4 x 4 road square centred on the object.
Collider& AddShape(GameObject& o, Kind kind) {
    switch (kind) {
    case Kind::Sphere: {
        auto& s = o.AddComponent<SphereCollider>();
        s.SetRadius(0.5f);
        return s;
    }
    case Kind::Capsule:
    case Kind::LyingCapsule: {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.SetRadius(0.3f);
        c.SetHeight(1.2f);
        c.SetDirection(kind == Kind::Capsule ? 1 : 0);
        return c;
    }
    case Kind::Box: {
        auto& b = o.AddComponent<BoxCollider>();
        b.SetSize({1, 1, 1});
        return b;
    }
    case Kind::Road:
        break;
    }
    auto& m = o.AddComponent<MeshCollider>();
    const glm::vec3 a(-2, 0, -2), b(-2, 0, 2), c(2, 0, 2), d(2, 0, -2);
    m.SetTriangles({a, b, c, a, c, d});
    return m;
}

GameObject& Place(Scene& scene, const char* name, const Placed& p) {
    GameObject& o = scene.CreateObject(name);
    const glm::vec3 r = glm::radians(p.degrees);
    o.GetTransform().SetPositionAndRotation(p.position, glm::angleAxis(r.z, glm::vec3(0, 0, 1)) *
                                                            glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                                            glm::angleAxis(r.x, glm::vec3(1, 0, 0)));
    return o;
}
} // namespace

// Trigger overlaps for each pair of shapes, a little inside and a little outside the touching pose,
// with the trigger static and on a body; the other shape is always on a (kinematic) body, except the
// static road.
TEST_F(PhysicsTest, TriggerOverlapsFollowEachShapePair) {
    struct Case {
        const char* name;
        Placed trigger, other;
        bool overlaps;
    };
    // Every pose lies within the broadphase's reach (bounds overlap), so the exact test decides.
    const float d = 1.0f / std::sqrt(3.0f), e = 1.0f / std::sqrt(2.0f);
    const auto tilted = [](float h) { return glm::vec3(-0.5f * h, 0.8660254f * h, 0); };
    const Case cases[] = {
        {"spheres apart by less than both radii", {Kind::Sphere}, {Kind::Sphere, glm::vec3(0.95f * d)}, true},
        {"spheres apart by more", {Kind::Sphere}, {Kind::Sphere, glm::vec3(1.05f * d)}, false},
        // Segments 0.57 / 0.64 apart, radii 0.6 together.
        {"capsule under a lying capsule", {Kind::Capsule}, {Kind::LyingCapsule, {0, 0.7f, 0.4f}}, true},
        {"capsule away from a lying capsule",
         {Kind::Capsule},
         {Kind::LyingCapsule, {0, 0.75f, 0.45f}},
         false},
        // Off a box's vertical edge by 0.45 / 0.55 (its margin rounds the edge by under 0.02).
        {"sphere at a box's edge",
         {Kind::Sphere, {0.5f + 0.45f * e, 0, 0.5f + 0.45f * e}},
         {Kind::Box},
         true},
        {"sphere off a box's edge",
         {Kind::Sphere, {0.5f + 0.55f * e, 0, 0.5f + 0.55f * e}},
         {Kind::Box},
         false},
        {"sphere on a turned box's face",
         {Kind::Sphere, {0.95f * e, 0, 0.95f * e}},
         {Kind::Box, {}, {0, 45, 0}},
         true},
        {"sphere off a turned box's face",
         {Kind::Sphere, {1.05f * e, 0, 1.05f * e}},
         {Kind::Box, {}, {0, 45, 0}},
         false},
        // A box standing on its edge, its lowest edge at y - 0.707, over a turned box's top face.
        {"box edge into a box's face",
         {Kind::Box, {}, {0, 30, 0}},
         {Kind::Box, {0, 1.18f, 0}, {0, 0, 45}},
         true},
        {"box edge over a box's face",
         {Kind::Box, {}, {0, 30, 0}},
         {Kind::Box, {0, 1.23f, 0}, {0, 0, 45}},
         false},
        // Crossed edges (one along the top, one below and across it) meet nearer than 1.414; only the
        // axis across both edges tells them apart. The pair is tilted so its bounds overlap.
        {"crossed box edges meeting",
         {Kind::Box, {}, {0, 0, 75}},
         {Kind::Box, tilted(1.36f), {45, 0, 30}},
         true},
        {"crossed box edges apart",
         {Kind::Box, {}, {0, 0, 75}},
         {Kind::Box, tilted(1.47f), {45, 0, 30}},
         false},
        // Off a box's vertical edge by 0.25 / 0.35 against the capsule's radius 0.3.
        {"capsule at a box's edge", {Kind::Capsule, {0.68f, 0, 0.68f}}, {Kind::Box}, true},
        {"capsule off a box's edge", {Kind::Capsule, {0.75f, 0, 0.75f}}, {Kind::Box}, false},
        {"sphere sinking into a road", {Kind::Sphere, {0.5f, 0.45f, 0.5f}}, {Kind::Road}, true},
        {"sphere just above a road", {Kind::Sphere, {0.5f, 0.53f, 0.5f}}, {Kind::Road}, false},
        // Off the road's corner by 0.47 / 0.52.
        {"sphere at a road's corner", {Kind::Sphere, {2.33f, 0, 2.33f}}, {Kind::Road}, true},
        {"sphere off a road's corner", {Kind::Sphere, {2.37f, 0, 2.37f}}, {Kind::Road}, false},
    };
    for (bool triggerOnBody : {false, true})
        for (const Case& c : cases) {
            const bool road = c.other.kind == Kind::Road;
            if (road && !triggerOnBody) continue; // two static colliders never meet
            SCOPED_TRACE(testing::Message() << c.name << (triggerOnBody ? ", trigger on a body" : ""));
            Scene local;
            GameObject& zone = Place(local, "Zone", c.trigger);
            Collider& trigger = AddShape(zone, c.trigger.kind);
            trigger.SetTrigger(true);
            if (triggerOnBody) zone.AddComponent<RigidBody>().SetKinematic(true);
            auto& log = zone.AddComponent<ContactLog>();
            GameObject& thing = Place(local, "Thing", c.other);
            Collider& other = AddShape(thing, c.other.kind);
            if (!road) thing.AddComponent<RigidBody>().SetKinematic(true);
            auto& otherLog = thing.AddComponent<ContactLog>();
            for (int i = 0; i < 3; ++i)
                local.RunFixedFrame();
            EXPECT_EQ(log.Count("enter"), c.overlaps ? 1 : 0);
            EXPECT_EQ(log.Count("stay"), c.overlaps ? 2 : 0);
            EXPECT_EQ(otherLog.Count("enter"), c.overlaps ? 1 : 0);
            if (c.overlaps) {
                EXPECT_EQ(log.entries.front().other, &other);
                EXPECT_EQ(otherLog.entries.front().other, &trigger);
            }
        }
}

// Every solid collider of a body inside a trigger is a contact of its own.
TEST_F(PhysicsTest, EachColliderOfABodyInsideATriggerEntersOnce) {
    BoxCollider& zone = Box({0, 0, 0}, {4, 4, 4}, true);
    auto& zoneLog = zone.GetGameObject().AddComponent<ContactLog>();
    GameObject& dumbbell = Object("Dumbbell", {0, 0, 0});
    auto& body = dumbbell.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    std::vector<Collider*> ends;
    for (float x : {-0.6f, 0.6f}) {
        GameObject& end = scene.CreateObject("End", &dumbbell.GetTransform());
        end.GetTransform().SetLocalPosition({x, 0, 0});
        auto& ball = end.AddComponent<SphereCollider>();
        ball.SetRadius(0.3f);
        ends.push_back(&ball);
    }
    Run(4);
    ASSERT_EQ(zoneLog.Count("enter"), 2);
    EXPECT_EQ(zoneLog.Count("stay"), 6);
    std::vector<Collider*> entered;
    for (const auto& e : zoneLog.entries)
        if (e.kind == "enter") entered.push_back(e.other);
    EXPECT_TRUE(std::is_permutation(entered.begin(), entered.end(), ends.begin()));
}

// The broadphase grows when a scene outnumbers its handles; running contacts carry on through it.
TEST_F(PhysicsTest, ContactsCarryOnWhileTheBroadphaseGrows) {
    BoxCollider& zone = Box({0, 0, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.GetGameObject().AddComponent<ContactLog>();
    Box({10, -0.5f, 0}, {4, 1, 4});
    RigidBody& resting = Ball({10, 0.5f, 0}, 0.5f, true);
    auto& restingLog = resting.GetGameObject().AddComponent<ContactLog>();
    RigidBody& inside = Ball({0, 0, 0}, 0.25f);
    GameObject& area = scene.CreateObject("Area", &inside.GetTransform());
    auto& sense = area.AddComponent<SphereCollider>();
    sense.SetRadius(0.4f);
    sense.SetTrigger(true);
    auto& insideLog = inside.GetGameObject().AddComponent<ContactLog>();
    Run(30);
    ASSERT_EQ(zoneLog.Count("enter"), 2); // the ball and its area
    ASSERT_EQ(insideLog.Count("enter"), 2);
    ASSERT_EQ(restingLog.Count("collision"), 1);

    for (int i = 0; i < 1500; ++i)
        Box({static_cast<float>(i % 50) * 3.0f, 50.0f, static_cast<float>(i / 50) * 3.0f}, {1, 1, 1});
    RigidBody& late = Ball({30, 52, 30}, 0.5f, true); // falls onto one of the new boxes
    auto& lateLog = late.GetGameObject().AddComponent<ContactLog>();
    Run(60);
    EXPECT_EQ(zoneLog.Count("enter"), 2);
    EXPECT_EQ(zoneLog.Count("leave"), 0);
    EXPECT_EQ(zoneLog.Count("stay"), 2 * 89);
    EXPECT_EQ(insideLog.Count("enter"), 2); // never its own area against its own ball
    EXPECT_EQ(restingLog.Count("collision"), 1);
    EXPECT_NEAR(resting.GetTransform().Position().y, 0.5f, 0.02f);
    ASSERT_EQ(lateLog.Count("collision"), 1);
    EXPECT_EQ(lateLog.entries[0].collision.collider->GetGameObject().Name(), "Block");
    EXPECT_NEAR(late.GetTransform().Position().y, 51.0f, 0.05f);
}
