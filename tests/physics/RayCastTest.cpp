/*
 * Casts rays against boxes, a triangle mesh and a moving ball, and checks which collider is
 * reported, how far away and with what normal. Distances follow from the placed shapes, and layer
 * masks or the trigger flag decide which shapes a ray may see. SetUp names the layers first,
 * because the tests set layers by number but build masks by name.
 */
#include "PhysicsFixture.h"

class RayCastTest : public PhysicsTest {
protected:
    void SetUp() override {
        SceneSettings settings = scene.Settings();
        // The position in this list is the layer number: 1 is Road and 2 is Runner in the SetLayer
        // calls below.
        settings.layers = {"Default", "Road", "Runner"};
        scene.ApplySettings(settings);
    }
};

TEST_F(RayCastTest, SeesOnlyTheLayersOfItsMask) {
    BoxCollider& near = Box({0, 0, 2}, {1, 1, 1});
    near.GetGameObject().SetLayer(2);
    BoxCollider& far = Box({0, 0, 5}, {1, 1, 1});
    far.GetGameObject().SetLayer(1);
    BoxCollider& zone = Box({0, 0, 1}, {1, 1, 0.2f}, true);
    const glm::vec3 origin(0, 0, 0), forward(0, 0, 1);
    RayHit hit;

    // The near box's front is at z 1.5 but it is on Runner, so the ray passes it and meets the far
    // box at 5 - 0.5 = 4.5.
    ASSERT_TRUE(World().RayCast(origin, forward, 10, World().LayerMask({"Road"}), hit));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    ASSERT_TRUE(World().RayCast(origin, forward, 10, World().LayerMask({"Road", "Runner"}), hit));
    EXPECT_EQ(hit.collider, &near);
    // Stops 0.1 short of the far box's front, so the maximum distance must be respected.
    EXPECT_FALSE(World().RayCast(origin, forward, 4.4f, World().LayerMask({"Road"}), hit));
    // An unknown layer name adds nothing to the mask, so the cast finds nothing.
    EXPECT_FALSE(World().RayCast(origin, forward, 10, World().LayerMask({"Nowhere"}), hit));

    // Triggers only when asked for.
    ASSERT_TRUE(World().RayCast(origin, forward, 10, PhysicsWorld::AllLayers, hit));
    EXPECT_EQ(hit.collider, &near);
    ASSERT_TRUE(World().RayCast(origin, forward, 10, PhysicsWorld::AllLayers, hit, true));
    // The zone's front at z 0.9 is nearer than the near box's at 1.5.
    EXPECT_EQ(hit.collider, &zone);
}

TEST_F(RayCastTest, HitsARoadMeshAndABodyWhereTheLastStepLeftIt) {
    GameObject& road = Object("Road", {0, 0, 0});
    road.SetLayer(1);
    // Both triangles are wound so that their normals point up, matching the normal of +1 in y
    // expected below.
    road.AddComponent<MeshCollider>().SetTriangles(
        {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {-5, 0, -5}, {5, 0, 5}, {5, 0, -5}});
    RayHit hit;
    ASSERT_TRUE(World().RayCast({1, 0.5f, 1}, {0, -1, 0}, 1.0f, World().LayerMask({"Road"}), hit));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // x 6 is past the mesh's edge at x 5.
    EXPECT_FALSE(World().RayCast({6, 0.5f, 1}, {0, -1, 0}, 1.0f, World().LayerMask({"Road"}), hit));

    RigidBody& runner = Ball({0, 3, 0});
    runner.GetGameObject().SetLayer(2);
    runner.SetVelocity({0, 0, 6});
    Run(30);
    // Without gravity the ball keeps y 3 and has moved only along z. Casting down at its current
    // place fails if queries still see it at its start.
    const glm::vec3 at = runner.GetTransform().Position();
    ASSERT_TRUE(World().RayCast(at + glm::vec3(0, 5, 0), {0, -1, 0}, 10, World().LayerMask({"Runner"}), hit));
    EXPECT_EQ(hit.RigidBodyHit(), &runner);
    EXPECT_NEAR(hit.point.y, at.y + 0.5f, 1e-3f);
}

TEST_F(RayCastTest, SeesALayerChangeMadeBetweenTwoCasts) {
    BoxCollider& box = Box({0, 0, 2}, {1, 1, 1});
    const glm::vec3 origin(0, 0, 0), forward(0, 0, 1);
    // The mask is built once and no frame runs between the casts, so only the box's own layer
    // change can alter the result.
    const uint32_t road = World().LayerMask({"Road"});
    RayHit hit;
    EXPECT_FALSE(World().RayCast(origin, forward, 10, road, hit));
    box.GetGameObject().SetLayer(1);
    ASSERT_TRUE(World().RayCast(origin, forward, 10, road, hit));
    EXPECT_EQ(hit.collider, &box);
    box.GetGameObject().SetLayer(2);
    EXPECT_FALSE(World().RayCast(origin, forward, 10, road, hit));
}
