#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <tbb/global_control.h>

#include "JellyFixture.h"
#include "jelly/JellySpring.h"

// Single-mode jellies queue their step at their update and step together later in the frame. Each
// body must still see its steps and stresses in the order the frame gave them.
namespace {

// Calls `act` in its frame moment; made after the bodies, so its moment comes after their updates.
class LateActor : public Component {
public:
    std::function<void()> act;
    void OnFrame() override {
        if (act) act();
    }
};

struct Expected {
    std::vector<Jelly::JellyVertex> vertices;
    std::vector<glm::vec3> output;
};

// One frame of the body done by hand with the scalar step: a stress before the step, or after it.
Expected StepByHand(const Jelly& jelly, const glm::vec3& before, const glm::vec3& after) {
    Expected e{jelly.jv, std::vector<glm::vec3>(jelly.jv.size())};
    const Transform& t = jelly.GetTransform();
    const glm::mat4 toWorld = t.LocalToWorldMatrix(), toLocal = t.WorldToLocalMatrix();
    const Bounds box = jelly.renderer.Get()->WorldBounds();
    const JellyFloatMode floatMode;
    for (auto& v : e.vertices) {
        v.Position = v.Position + before;
        e.output[v.ID] = JellyStep(v, jelly.vertexArrayOrigin[v.ID], toWorld, toLocal, box, jelly.Settings());
        v.Position = v.Position + after;
    }
    return e;
}

void ExpectSame(const Jelly& jelly, const Expected& e) {
    ASSERT_EQ(jelly.jv.size(), e.vertices.size());
    EXPECT_EQ(std::memcmp(jelly.jv.data(), e.vertices.data(), sizeof(Jelly::JellyVertex) * e.vertices.size()),
              0);
    EXPECT_EQ(
        std::memcmp(jelly.MeshClone->positions.data(), e.output.data(), sizeof(glm::vec3) * e.output.size()),
        0);
}

Jelly* AddBody(Scene& scene, const std::string& name, const glm::vec3& position) {
    GameObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<MeshFilter>().SetMesh(scene.Service<MeshLibrary>().Find("RunnerBody"));
    object.AddComponent<MeshRenderer>();
    return &object.AddComponent<Jelly>();
}

TEST(JellyFrameSteps, StressesBeforeAndAfterABodysUpdateLandOnTheirSideOfItsStep) {
    for (size_t threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        Scene scene;
        std::vector<Jelly*> bodies;
        for (int i = 0; i < 9; ++i)
            bodies.push_back(AddBody(scene, "Body" + std::to_string(i), {1.5f * i, 0.3f, 0.0f}));
        LateActor& late = scene.CreateObject("Late").AddComponent<LateActor>();
        scene.RunFixedFrame();
        for (Jelly* body : bodies)
            body->GetTransform().SetRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0)));

        const glm::vec3 early(0.2f, 0.1f, 0.0f), after(0.0f, -0.3f, 0.25f);
        std::vector<Expected> expected;
        for (size_t i = 0; i < bodies.size(); ++i)
            expected.push_back(StepByHand(*bodies[i], i == 2 ? early : glm::vec3(0.0f),
                                          i == 5 || i == 7 ? after : glm::vec3(0.0f)));
        bodies[2]->Stress(early); // before the frame: stepped from the stressed state
        // During the frame, after the updates: bodies 5 and 7 step first, then take the stress.
        late.act = [&] {
            bodies[5]->Stress(after);
            bodies[7]->Stress(after);
        };
        scene.RunFixedFrame();
        for (size_t i = 0; i < bodies.size(); ++i) {
            SCOPED_TRACE("body " + std::to_string(i));
            ExpectSame(*bodies[i], expected[i]);
        }
    }
}

} // namespace
