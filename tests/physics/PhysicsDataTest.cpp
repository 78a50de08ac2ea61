/*
 * Checks that physics data in a scene file reaches the simulation: a JSON scene goes to a
 * temporary file, SceneFile::Load builds the objects from it, and fixed frames are then run on
 * them. Some values are read back from the components; gravity, the ignored layer pair and the
 * kinematic flag show in how the bodies move.
 */
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "PhysicsFixture.h"
#include "platform/data/SceneFile.h"

// Physics components and the scene's physics settings come from data files.
TEST(PhysicsData, SceneFileBuildsBodiesCollidersAndSettings) {
    const auto file =
        std::filesystem::temp_directory_path() / ("wr_physics_scene_" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(file) << R"({
      "settings": { "gravity": [0, -4, 0], "layers": ["Default", "Road", "Ghost"],
                    "ignoreCollisions": [["Ghost", "Road"]] },
      "objects": [
        { "name": "Road", "layer": "Road", "transform": { "position": [0, -0.5, 0] },
          "components": [ { "type": "BoxCollider", "_size": [10, 1, 10],
                            "_material": { "friction": 0.2, "bounciness": 0, "frictionCombine": 1 } } ] },
        { "name": "Ball", "transform": { "position": [0, 2, 0] },
          "components": [ { "type": "SphereCollider", "_radius": 0.5, "_isTrigger": false },
                          { "type": "RigidBody", "_mass": 3, "_drag": 0, "_centerOfMass": [0, -0.1, 0] } ] },
        { "name": "Ghost", "layer": "Ghost", "transform": { "position": [3, 2, 0] },
          "components": [ { "type": "CapsuleCollider", "_radius": 0.3, "_height": 1.2, "_direction": 1 },
                          { "type": "RigidBody", "_useGravity": true } ] },
        { "name": "Still", "transform": { "position": [-3, 2, 0] },
          "components": [ { "type": "SphereCollider", "_isTrigger": true },
                          { "type": "RigidBody", "_isKinematic": true, "_maxAngularVelocity": 3 } ] }
      ] })";
    Scene scene;
    SceneFile::Load(scene, file);
    std::filesystem::remove(file);
    auto* ball = scene.FindObject("Ball")->GetComponent<RigidBody>();
    EXPECT_EQ(ball->Mass(), 3.0f);
    EXPECT_EQ(scene.FindObject("Road")->GetComponent<BoxCollider>()->Material().frictionCombine,
              CombineMode::Minimum);
    EXPECT_TRUE(scene.FindObject("Still")->GetComponent<RigidBody>()->IsKinematic());
    scene.RunFixedFrame();
    EXPECT_NEAR(ball->Velocity().y, -4.0f * scene.GetTime().fixedDeltaTime, 1e-5f);
    for (int i = 0; i < 120; ++i)
        scene.RunFixedFrame();
    // The road's top is at -0.5 + 1 / 2 = 0, so the ball rests at its radius.
    EXPECT_NEAR(scene.FindObject("Ball")->GetTransform().Position().y, 0.5f, 0.02f);
    // The ghost starts above the road, x 3 being within its half width of 5, and would rest near
    // 0.6 if their layers did not ignore each other.
    EXPECT_LT(scene.FindObject("Ghost")->GetTransform().Position().y, -1.0f);
    EXPECT_EQ(scene.FindObject("Still")->GetTransform().Position(), glm::vec3(-3, 2, 0));
}
