#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "JellyFixture.h"
#include "core/Random.h"
#include "jelly/JellyEffectJobFor.h"

namespace {
// Job inputs for a few jellies with ringing states, built without a manager.
struct JobData {
    // v is the vertex count of one jelly and n the number of jellies. Jelly j owns entries j * v
    // up to (j + 1) * v - 1 of both states and output.
    int32_t v = 0, n = 0;
    std::vector<glm::vec3> rest;
    JellyRestLanes restLanes;
    std::unordered_map<int32_t, Bounds> bounds;
    // Has room for 15 jellies, so count must not go above that.
    std::array<int32_t, 15> ids{};
    std::vector<JellyVertexNative> states;
    std::vector<glm::vec3> output;
    std::unordered_map<int32_t, glm::mat4> toWorld, toLocal;

    JobData(const Mesh& mesh, int32_t count) : v(static_cast<int32_t>(mesh.positions.size())), n(count) {
        rest = mesh.positions;
        restLanes = JellyRestLanes(rest);
        // The fixed seed makes two JobData of the same mesh and count start out identical, which
        // the comparisons rely on.
        Random::Seed(7);
        for (int32_t j = 0; j < n; ++j) {
            // IDs run 1000, 1007, 1014 and so on, so an index used in place of an ID finds no
            // entry in the maps.
            const int32_t id = 1000 + 7 * j;
            ids[j] = id;
            glm::mat4 m = glm::translate(glm::mat4(1.0f), Random::InsideUnitSphere() * 5.0f);
            m = glm::rotate(m, Random::Range(0.0f, 6.0f), glm::vec3(0, 1, 0));
            toWorld[id] = m;
            toLocal[id] = glm::inverse(m);
            // The box reaches from 1 below the jelly's origin to 0.6 above it, so vertices at
            // different heights get different blend weights.
            bounds[id] =
                Bounds::FromMinMax(glm::vec3(m[3]) - 1.0f, glm::vec3(m[3]) + glm::vec3(1.0f, 0.6f, 1.0f));
            // Records start off their rest place and already moving. The braces evaluate left to
            // right, so the random draws fall in a fixed order.
            for (int32_t k = 0; k < v; ++k)
                states.push_back({k, JellyTransformPoint(m, rest[k]) + Random::InsideUnitSphere() * 0.3f,
                                  Random::InsideUnitSphere() * 0.1f, glm::vec3(0.0f)});
        }
        output.assign(states.size(), glm::vec3(0.0f));
    }
    // The job holds pointers to this object's members, so the JobData must stay alive and in place
    // while the job is used.
    JellyEffectJobFor Job() {
        JellyEffectJobFor job;
        job.originalMeshVertices = &rest;
        job.originalMeshVerticesLanes = &restLanes;
        job.boundsPair = &bounds;
        job.idArray = &ids;
        job.vertexStructArrayLong = &states;
        job.vertexArrayLong = &output;
        job.localToWorldMatrixPair = &toWorld;
        job.worldToLocalMatrixPair = &toLocal;
        job.intensity = 1.3f;
        job.mass = 1.5f;
        job.stiffness = 0.9f;
        job.damping = 0.8f;
        job.vertexCount = v;
        return job;
    }
};

// Stricter than ==: 0 and -0 differ, while equal NaN bits match. T must have no padding, whose
// bytes would be compared too.
template <class T> bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(T) * a.size()) == 0;
}
} // namespace

TEST(JellyJob, ResultDoesNotDependOnIterationOrderOrBatchSize) {
    Scene scene; // the mesh library's
    const auto mesh = scene.Service<MeshLibrary>().Find("RunnerBody");
    JobData parallel(*mesh, 7), forward(*mesh, 7), backward(*mesh, 7);
    for (int frame = 0; frame < 5; ++frame) {
        parallel.Job().Run(parallel.n, 2);
        const JellyEffectJobFor f = forward.Job(), b = backward.Job();
        for (int32_t i = 0; i < forward.n; ++i)
            f.Execute(i);
        for (int32_t i = backward.n - 1; i >= 0; --i)
            b.Execute(i);
    }
    EXPECT_TRUE(SameBits(parallel.states, forward.states));
    EXPECT_TRUE(SameBits(parallel.output, forward.output));
    EXPECT_TRUE(SameBits(backward.states, forward.states));
    EXPECT_TRUE(SameBits(backward.output, forward.output));

    // The last jelly alone, batched as the only one, gives the same block.
    JobData alone(*mesh, 7);
    alone.n = 1;
    alone.ids[0] = alone.ids[6];
    alone.states.erase(alone.states.begin(), alone.states.begin() + 6 * alone.v);
    alone.output.resize(alone.v);
    for (int frame = 0; frame < 5; ++frame)
        alone.Job().Run(1, 2);
    EXPECT_EQ(std::memcmp(alone.output.data(), forward.output.data() + 6 * forward.v,
                          sizeof(glm::vec3) * forward.v),
              0);
}

TEST(JellyJob, SettledStatesOutputTheRestShape) {
    Scene scene; // the mesh library's
    const auto mesh = scene.Service<MeshLibrary>().Find("RunnerBody");
    JobData data(*mesh, 1);
    const glm::mat4& m = data.toWorld.at(data.ids[0]);
    for (auto& s : data.states)
        s = {s.ID, JellyTransformPoint(m, data.rest[s.ID]), glm::vec3(0.0f), glm::vec3(0.0f)};
    data.Job().Run(1, 2);
    for (int32_t k = 0; k < data.v; ++k)
        ASSERT_LT(glm::length(data.output[k] - data.rest[k]), 1e-5f);
}

using JellyModes = JellyScene;

// The same body under the same moves and stresses, once in single mode and once in a batch of five:
// the batched mesh lags one frame (it joins at the end of its first update) and is otherwise identical.
TEST_F(JellyModes, BatchedOutputIsBitIdenticalToSingleMode) {
    JellySettings settings{1.4f, 1.7f, 0.9f, 0.7f};
    // The batched bodies take their constants from the manager; the single body gets the same four
    // values in its own fields below.
    JellyJobManager& manager = AddManager();
    manager.SetSettings(settings);
    Jelly* single = AddBody("Single", Runner(), false);
    single->Intensity = settings.intensity;
    single->Mass = settings.mass;
    single->stiffness = settings.stiffness;
    single->damping = settings.damping;
    std::vector<Jelly*> batched;
    for (int i = 0; i < 5; ++i)
        batched.push_back(AddBody("Batched" + std::to_string(i), Runner(), true));
    // The twin sits in the middle of the batch, with neighbours on both sides whose data could
    // spill into its own.
    Jelly* twin = batched[2];

    const auto pose = [](int frame) {
        // Frames 0 and 1 share the starting pose, so the twin, which is placed one frame late,
        // joins at the same pose the single body starts from.
        const float t = static_cast<float>(std::max(frame - 1, 0));
        return std::make_pair(glm::vec3(0.3f * t, 0.05f * t, 0.1f * t * t),
                              glm::angleAxis(0.2f * t, glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f))));
    };
    const auto place = [](Jelly* jelly, std::pair<glm::vec3, glm::quat> p) {
        jelly->GetTransform().SetPositionAndRotation(p.first, p.second);
    };
    // Called after the frame, with the twin's count one lower: the single body is pushed after
    // frame 3 and the twin after frame 4, in both cases following the step at pose 3.
    const auto stress = [](Jelly* jelly, int step) {
        if (step == 3) jelly->Stress({0.0f, 0.0f, 0.5f});
        if (step == 6) jelly->StressMultiplied({1.1f, 0.9f, 1.2f});
    };
    std::vector<glm::vec3> previousPositions, previousNormals;
    for (int frame = 1; frame <= 20; ++frame) {
        place(single, pose(frame));
        place(twin, pose(frame - 1));
        for (int i = 0; i < 5; ++i)
            if (batched[i] != twin)
                place(batched[i], {glm::vec3(3.0f * i, 0.0f, float(frame)), glm::quat(1, 0, 0, 0)});
        scene.RunFixedFrame();
        stress(single, frame);
        stress(twin, frame - 1);
        // A push on a neighbour alone must leave no trace in the twin.
        if (frame == 4) batched[0]->Stress({1.0f, 0.0f, 0.0f});
        // In frame 1 the twin has only joined, so there is no earlier single-mode mesh to compare
        // with.
        if (frame > 1) {
            ASSERT_TRUE(SameBits(previousPositions, twin->MeshClone->positions)) << "frame " << frame;
            ASSERT_TRUE(SameBits(previousNormals, twin->MeshClone->Normals())) << "frame " << frame;
        }
        previousPositions = single->MeshClone->positions;
        previousNormals = single->MeshClone->Normals();
    }
    // The single body has isParallel off and must not be counted.
    EXPECT_EQ(manager.CurrentJellyCount(), 5);
    float moved = 0.0f;
    for (size_t i = 0; i < single->vertexArrayOrigin.size(); ++i)
        moved = std::max(moved, glm::length(single->MeshClone->positions[i] - single->vertexArrayOrigin[i]));
    EXPECT_GT(moved, 0.05f) << "the compared bodies really wobble";
}
