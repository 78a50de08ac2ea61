#include <algorithm>
#include <cstddef>
#include <cstring>

#include "JellyFixture.h"
#include "jelly/JellyController.h"
#include "platform/input/Input.h"

namespace {
// Gives the largest gap between points at the same index, or 0 for an empty list; b must be at
// least as long as a. A NaN distance leaves d unchanged, so finiteness is checked separately with
// AllFinite.
float MaxDistance(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    float d = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max(d, glm::length(a[i] - b[i]));
    return d;
}
} // namespace

using SingleJelly = JellyScene;

TEST_F(SingleJelly, SetUpShowsAPrivateDynamicCopyAndLeavesTheSharedMeshAlone) {
    const auto shared = Runner();
    // A copy, not a reference, so that a write to the shared mesh would show up in the comparison
    // at the end.
    const std::vector<glm::vec3> rest = shared->positions;
    Jelly* jelly = AddBody("Body", shared, false, {1.0f, 0.0f, 2.0f});
    scene.RunFixedFrame();
    ASSERT_TRUE(jelly->IsSetUp());
    EXPECT_FALSE(jelly->IsBatched());
    EXPECT_EQ(jelly->OriginalMesh, shared);
    ASSERT_NE(jelly->MeshClone, shared);
    EXPECT_EQ(jelly->GetComponent<MeshFilter>()->SharedMesh(), jelly->MeshClone);
    EXPECT_TRUE(jelly->MeshClone->IsDynamic());
    ASSERT_EQ(jelly->jv.size(), rest.size());
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(jelly->jv[i].ID, static_cast<int32_t>(i));
    // The body is moved but not turned, so world space is just the rest position plus the offset.
    EXPECT_EQ(jelly->jv[5].Position, rest[5] + glm::vec3(1.0f, 0.0f, 2.0f));

    jelly->Stress({0.3f, 0.3f, 0.0f});
    for (int i = 0; i < 3; ++i)
        scene.RunFixedFrame();
    EXPECT_EQ(shared->positions, rest) << "the shared asset is never rewritten";
    EXPECT_GT(MaxDistance(jelly->MeshClone->positions, rest), 0.01f);
}

TEST_F(SingleJelly, StillBodySettlesOnItsRestShapeAfterAStress) {
    Jelly* jelly = AddBody("Body", Runner(), false, {0.0f, 1.0f, 0.0f});
    scene.RunFixedFrame();
    jelly->Stress({0.5f, 0.0f, -0.2f});
    scene.RunFixedFrame();
    EXPECT_GT(MaxDistance(jelly->MeshClone->positions, jelly->vertexArrayOrigin), 0.05f);
    // Long enough for the swing to die out and each vertex to snap to its target.
    for (int i = 0; i < 300; ++i)
        scene.RunFixedFrame();
    const glm::mat4& toWorld = jelly->GetTransform().LocalToWorldMatrix();
    // The simulated positions must match exactly, while the mesh below has also been through the
    // inverse matrix and gets a tolerance.
    for (const auto& v : jelly->jv)
        ASSERT_EQ(v.Position, JellyTransformPoint(toWorld, jelly->vertexArrayOrigin[v.ID]));
    EXPECT_LT(MaxDistance(jelly->MeshClone->positions, jelly->vertexArrayOrigin), 1e-5f);
}

TEST_F(SingleJelly, MovedBodyTrailsThenSwingsPastItsNewPlace) {
    Jelly* jelly = AddBody("Body", Runner(), false);
    scene.RunFixedFrame();
    // Moved after set-up, so the vertices are still at the old place. Moving the body earlier
    // would leave nothing to trail.
    jelly->GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    // Vertex at the top of the bean: its object-space output shows the lag as a negative x offset.
    size_t top = 0;
    // The highest vertex has the largest blend weight, so it shows the most of the lag.
    for (size_t i = 0; i < jelly->vertexArrayOrigin.size(); ++i)
        if (jelly->vertexArrayOrigin[i].y > jelly->vertexArrayOrigin[top].y) top = i;
    const glm::vec3 rest = jelly->vertexArrayOrigin[top];
    scene.RunFixedFrame();
    // With the default spring the first step leaves 0.25 of the 1 unit move to go, and the next
    // one lands 0.5 past it.
    const float lag = jelly->MeshClone->positions[top].x - rest.x;
    EXPECT_LT(lag, -0.1f) << "trails behind the move";
    float overshoot = 0.0f;
    for (int i = 0; i < 10; ++i) {
        scene.RunFixedFrame();
        overshoot = std::max(overshoot, jelly->MeshClone->positions[top].x - rest.x);
    }
    EXPECT_GT(overshoot, 0.05f) << "swings past the new rest place";
}

TEST_F(SingleJelly, NeutralStressesChangeNothing) {
    Jelly* jelly = AddBody("Body", Runner(), false, {0.5f, 0.2f, -1.0f});
    // Turned and off the origin, so a scaling by 1 has to survive the way through the object's
    // space and back, which costs a little rounding.
    jelly->GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    scene.RunFixedFrame();
    std::vector<glm::vec3> before;
    for (const auto& v : jelly->jv)
        before.push_back(v.Position);
    jelly->Stress(glm::vec3(0.0f));
    jelly->StressMultiplied(glm::vec3(1.0f));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(glm::length(jelly->jv[i].Position - before[i]), 0.0f, 1e-5f);
}

TEST_F(SingleJelly, StressesMoveEveryVertexAsDescribed) {
    Jelly* jelly = AddBody("Body", Runner(), false, {2.0f, 0.0f, 0.0f});
    scene.RunFixedFrame();
    std::vector<glm::vec3> before;
    for (const auto& v : jelly->jv)
        before.push_back(v.Position);

    jelly->Stress({0.0f, 0.0f, 0.3f});
    // Exact, because a plain stress is a single addition in world space.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(jelly->jv[i].Position, before[i] + glm::vec3(0.0f, 0.0f, 0.3f));

    // Takes the first push back, up to rounding, so that the scaling starts from the old
    // positions.
    jelly->Stress({0.0f, 0.0f, -0.3f});
    jelly->StressMultiplied({2.0f, 1.0f, 1.0f});
    for (size_t i = 0; i < before.size(); ++i) {
        const glm::vec3 local = before[i] - glm::vec3(2.0f, 0.0f, 0.0f);
        // Scaling is about the object's own place, not the world origin: a vertex at x 2.3 is 0.3
        // away from it and goes to 2.6, not 4.6.
        EXPECT_NEAR(jelly->jv[i].Position.x, 2.0f + 2.0f * local.x, 1e-5f);
        EXPECT_NEAR(jelly->jv[i].Position.y, before[i].y, 1e-5f);
    }

    // Sideways about the up axis through the object: unit-length push, perpendicular to the axis.
    std::vector<glm::vec3> spun;
    for (const auto& v : jelly->jv)
        spun.push_back(v.Position);
    jelly->StressRotational({0.0f, 1.0f, 0.0f}, 0.1f);
    for (size_t i = 0; i < spun.size(); ++i) {
        const glm::vec3 moved = jelly->jv[i].Position - spun[i];
        // The arm from the axis to the vertex, level with the vertex, as the axis runs straight up
        // through x 2, z 0.
        const glm::vec3 radial = spun[i] - glm::vec3(2.0f, spun[i].y, 0.0f);
        // On the axis there is no sideways direction, so the expected push is undefined.
        if (glm::length(radial) < 1e-4f) continue;
        EXPECT_NEAR(glm::length(moved), 0.1f, 1e-5f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-6f);
        EXPECT_NEAR(glm::dot(moved, radial), 0.0f, 1e-5f);
    }
}

TEST_F(SingleJelly, ZeroMassAndFlatMeshesKeepTheMeshFinite) {
    Jelly* massless = AddBody("Massless", Runner(), false);
    massless->Mass = 0.0f;
    Jelly* flat = AddBody("Flat", scene.Service<MeshLibrary>().Find("Plane"), false, {3.0f, 0.0f, 0.0f});
    scene.RunFixedFrame();
    massless->Stress({0.2f, 0.2f, 0.2f});
    flat->Stress({0.2f, 0.2f, 0.2f});
    for (int i = 0; i < 5; ++i)
        scene.RunFixedFrame();
    EXPECT_TRUE(AllFinite(massless->MeshClone->positions));
    EXPECT_TRUE(AllFinite(massless->MeshClone->Normals()));
    EXPECT_LT(MaxDistance(massless->MeshClone->positions, massless->vertexArrayOrigin), 1e-5f);
    EXPECT_TRUE(AllFinite(flat->MeshClone->positions));
    EXPECT_TRUE(AllFinite(flat->MeshClone->Normals()));
}

TEST_F(SingleJelly, RewrittenMeshGetsNormalsOfItsNewShape) {
    Jelly* jelly = AddBody("Body", Runner(), false);
    scene.RunFixedFrame();
    const std::vector<glm::vec3> restNormals = jelly->OriginalMesh->Normals();
    jelly->StressMultiplied({1.0f, 1.0f, 3.0f}); // a strongly flattened body tilts its side normals
    // Doubles the blend weight, so the upper half shows its full displacement and the normals tilt
    // clearly.
    jelly->Intensity = 2.0f;
    scene.RunFixedFrame();
    // Recalculated on a copy, so the normals under test stay as the frame left them. Exact
    // equality holds because both come from the same positions.
    Mesh copy = *jelly->MeshClone;
    copy.RecalculateNormals();
    EXPECT_EQ(copy.Normals(), jelly->MeshClone->Normals());
    // Rules out normals that were simply kept from the rest shape.
    EXPECT_GT(MaxDistance(jelly->MeshClone->Normals(), restNormals), 0.1f);
}

TEST_F(SingleJelly, DebugKeyPushesUpOneUnitBeforeTheStep) {
    Jelly* jelly = AddBody("Body", Runner(), false);
    scene.RunFixedFrame();
    // Given before the frame, so the key counts as down during that frame's update.
    scene.Service<Input>().Inject({}, {"A"});
    scene.RunFixedFrame();
    const glm::mat4& toWorld = jelly->GetTransform().LocalToWorldMatrix();
    for (const auto& v : jelly->jv) {
        const glm::vec3 target = JellyTransformPoint(toWorld, jelly->vertexArrayOrigin[v.ID]);
        // If the step came before the push, the settled vertex would only be lifted afterwards and
        // the gap would be 1.
        ASSERT_FLOAT_EQ(v.Position.y - target.y, 0.25f); // 1 up, then one spring step
    }
}

TEST_F(SingleJelly, StressBeforeSetUpIsIgnored) {
    Jelly* jelly = AddBody("Body", Runner(), false);
    // No frame has run yet, so there are no vertices to move. A push kept for later would show in
    // the mesh after the first frame.
    jelly->Stress({1.0f, 0.0f, 0.0f});
    jelly->StressRotational({0.0f, 1.0f, 0.0f}, 1.0f);
    scene.RunFixedFrame();
    EXPECT_LT(MaxDistance(jelly->MeshClone->positions, jelly->vertexArrayOrigin), 1e-5f);
}

// Output goes to vertexArray[ID] whatever the order of jv: a jelly whose vertex list is reversed
// (stepped one by one by ID) shows exactly the mesh of its twin in set-up order (stepped in lanes).
TEST_F(SingleJelly, VerticesOutOfOrderWriteTheirOwnOutput) {
    // Both bodies share one place and get the same moves and stresses, so the order of jv is the
    // only difference between them.
    Jelly* ordered = AddBody("Ordered", Runner(), false, {0.5f, 0.0f, 0.0f});
    Jelly* reversed = AddBody("Reversed", Runner(), false, {0.5f, 0.0f, 0.0f});
    scene.RunFixedFrame();
    // Done after the first frame, because set-up is what fills jv in vertex order.
    std::reverse(reversed->jv.begin(), reversed->jv.end());
    for (Jelly* jelly : {ordered, reversed})
        jelly->Stress({0.3f, -0.1f, 0.2f});
    for (int frame = 0; frame < 6; ++frame) {
        for (Jelly* jelly : {ordered, reversed})
            jelly->GetTransform().SetPosition({0.5f, 0.1f * frame, 0.0f});
        // Each frame lifts both bodies by another 0.1, which keeps the springs working through the
        // comparison.
        scene.RunFixedFrame();
        ASSERT_EQ(std::memcmp(ordered->MeshClone->positions.data(), reversed->MeshClone->positions.data(),
                              sizeof(glm::vec3) * ordered->MeshClone->positions.size()),
                  0)
            << "frame " << frame;
    }
    // Two meshes at rest would match whatever the order, so the bodies must really have moved.
    EXPECT_GT(MaxDistance(ordered->MeshClone->positions, ordered->vertexArrayOrigin), 0.05f);
}

using JellyControllerTest = JellyScene;

TEST_F(JellyControllerTest, TurnsCollisionsStartsAndDriftsIntoJolts) {
    GameObject& runner = scene.CreateObject("Runner");
    GameObject& view = scene.CreateObject("View", &runner.GetTransform());
    view.AddComponent<MeshFilter>().SetMesh(Runner());
    view.AddComponent<MeshRenderer>();
    // The Jelly has to exist before the controller is added, because the controller looks for it
    // at that moment.
    Jelly& jelly = view.AddComponent<Jelly>();
    JellyController& controller = runner.AddComponent<JellyController>();
    EXPECT_EQ(controller.GetJelly(), &jelly) << "found among the children when created";
    // Sets the jelly up; the controller's stresses would be ignored without it.
    scene.RunFixedFrame();

    // Runs an action with no frame in between, so no spring step mixes in, and returns the shift
    // of the first vertex after checking that the others moved by the same amount.
    const auto displacementOfAll = [&](auto&& act) {
        std::vector<glm::vec3> before;
        for (const auto& v : jelly.jv)
            before.push_back(v.Position);
        act();
        const glm::vec3 d = jelly.jv[0].Position - before[0];
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(glm::length(jelly.jv[i].Position - before[i] - d), 0.0f, 1e-5f);
        return d;
    };

    // The direction is random, so only the length of the jolt can be checked.
    EXPECT_NEAR(glm::length(displacementOfAll([&] { controller.RandomStress(); })), 0.2f, 1e-5f);
    const glm::vec3 drift = displacementOfAll([&] { controller.OnStartDrifting(); });
    EXPECT_NEAR(drift.z, 0.5f, 1e-6f);
    // With z and the whole length both 0.5, nothing is left for x and y.
    EXPECT_NEAR(glm::length(drift), 0.5f, 1e-6f);
    // The controller never reads the collision it is told about, so any stand-in will do here.
    alignas(std::max_align_t) unsigned char collision[256] = {};
    const glm::vec3 hit = displacementOfAll(
        [&] { controller.OnCollision(*reinterpret_cast<const Collision*>(static_cast<void*>(collision))); });
    // A collision gives a jolt of the same length as RandomStress.
    EXPECT_NEAR(glm::length(hit), 0.2f, 1e-5f);
}

// The runner has no children, so the search finds nothing and both calls must return without
// touching a jelly.
TEST_F(JellyControllerTest, WithoutAJellyDoesNothing) {
    GameObject& runner = scene.CreateObject("Runner");
    JellyController& controller = runner.AddComponent<JellyController>();
    controller.RandomStress();
    controller.OnStartDrifting();
    EXPECT_EQ(controller.GetJelly(), nullptr);
}
