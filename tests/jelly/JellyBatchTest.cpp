/*
 * Exercises a batch that packs the vertex states of up to 15 jellies end to end, and the Jelly
 * components that hand themselves over to it. The first tests feed it hand-made bodies, the later
 * ones let Jelly components join by themselves. Adds and removals wait in queues until a frame
 * works them off, removals first, so a frame has to run before their effect can be read, while a
 * stress on a joined jelly shows at once. The jelly at index i owns the vertices from i *
 * VertexCount() onwards.
 */
#include <cstring>

#include "JellyFixture.h"

namespace {
// A batch member made by hand: an object with its own mesh copy and renderer, and rest-state records.
struct Body {
    GameObject* object = nullptr;
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh;
    std::vector<JellyVertexNative> records;
    // Hands out a pointer to this Body's records, not a copy, so the Body must stay in place while
    // the request may still use it.
    MeshInfo Info(int32_t id) const { return {id, Bounds{}, &records}; }
};

// Compares bytes, not values: 0.0 and -0.0 differ here. Both buffers must hold at least the given
// number of bytes.
bool SameBits(const void* a, const void* b, size_t bytes) {
    return std::memcmp(a, b, bytes) == 0;
}
} // namespace

class JellyBatch : public JellyScene {
protected:
    Body MakeBody(const std::string& name, const glm::vec3& position) {
        Body body;
        body.object = &scene.CreateObject(name);
        body.object->GetTransform().SetPosition(position);
        // A copy for each body, so what a batch writes doesn't reach the library's mesh or another
        // body.
        body.mesh = Runner()->Copy();
        body.object->AddComponent<MeshFilter>().SetMesh(body.mesh);
        body.renderer = &body.object->AddComponent<MeshRenderer>();
        // Read after the position is set, since the records start at the vertices' rest places in
        // world space.
        const glm::mat4& toWorld = body.object->GetTransform().LocalToWorldMatrix();
        for (size_t i = 0; i < body.mesh->positions.size(); ++i)
            body.records.push_back(
                {static_cast<int32_t>(i), JellyTransformPoint(toWorld, body.mesh->positions[i]), {}, {}});
        return body;
    }
    // Only queues the request; the jelly joins when the next frame runs.
    void Add(JellyJobManager& manager, const Body& body, int32_t id) {
        manager.AddMeshRequest(body.Info(id), *body.renderer, body.mesh);
    }
};

// Compares a batch that loses its middle jelly with one that never had it. Jelly 33 moves from
// index 2 to 1, so its states move from offset 2v to v, where the control has held them all along.
TEST_F(JellyBatch, RemovingAMiddleJellyClosesTheGapWithStatesIntact) {
    JellyJobManager& batch = AddManager(Runner(), "Batch");
    JellyJobManager& control = AddManager(Runner(), "Control"); // the same jellies without 22
    const Body a = MakeBody("A", {0, 0, 0}), b = MakeBody("B", {2, 0, 0}), c = MakeBody("C", {4, 0, 1});
    Add(batch, a, 11);
    Add(batch, b, 22);
    Add(batch, c, 33);
    Add(control, a, 11);
    Add(control, c, 33);
    scene.RunFixedFrame();

    const int32_t v = batch.VertexCount();
    EXPECT_EQ(batch.CurrentJellyCount(), 3);
    EXPECT_EQ(batch.IdToIndex(), (std::unordered_map<int32_t, int32_t>{{11, 0}, {22, 1}, {33, 2}}));
    EXPECT_EQ(batch.IdArray()[2], 33);
    ASSERT_EQ(batch.VertexStates().size(), static_cast<size_t>(3 * v));

    // Jelly 33 gets the same push in both batches, but 22 is pushed in one only. If 22's states
    // were left in the slot that 33 moves into, the comparison would fail.
    for (JellyJobManager* m : {&batch, &control})
        m->Stress({0.0f, 0.3f, -0.1f}, 33);
    batch.Stress({0.5f, 0.0f, 0.0f}, 22);
    scene.RunFixedFrame();
    batch.RemoveMeshRequest(22);
    scene.RunFixedFrame();

    // The slots past the last jelly must read zero, so the 33 that stood at index 2 may not linger
    // there.
    std::array<int32_t, 15> ids{};
    ids[0] = 11;
    ids[1] = 33;
    EXPECT_EQ(batch.IdArray(), ids);
    EXPECT_EQ(batch.IdToIndex(), (std::unordered_map<int32_t, int32_t>{{11, 0}, {33, 1}}));
    ASSERT_EQ(batch.VertexStates().size(), static_cast<size_t>(2 * v));
    ASSERT_EQ(batch.VertexOutput().size(), static_cast<size_t>(2 * v));
    // The arrays are compared and not the meshes, because both batches work on the same two
    // bodies.
    EXPECT_TRUE(SameBits(batch.VertexStates().data() + v, control.VertexStates().data() + v,
                         sizeof(JellyVertexNative) * v));
    EXPECT_TRUE(
        SameBits(batch.VertexOutput().data(), control.VertexOutput().data(), sizeof(glm::vec3) * 2 * v));
    // Without this, states at rest could match even if the move had lost the motion.
    EXPECT_GT(glm::length(batch.VertexStates()[v].velocity), 0.0f) << "33 was still ringing when moved";
}

TEST_F(JellyBatch, RemovingTheOnlyJellyEmptiesTheBatchAndStopsWriting) {
    JellyJobManager& manager = AddManager();
    const Body a = MakeBody("A", {0, 0, 0});
    Add(manager, a, 5);
    scene.RunFixedFrame();
    manager.Stress({0.2f, 0.0f, 0.0f}, 5);
    scene.RunFixedFrame();
    EXPECT_GT(a.mesh->Version(), 1u) << "written after its first job";
    manager.RemoveMeshRequest(5);
    scene.RunFixedFrame();
    EXPECT_EQ(manager.CurrentJellyCount(), 0);
    EXPECT_TRUE(manager.VertexStates().empty());
    EXPECT_TRUE(manager.VertexOutput().empty());
    EXPECT_TRUE(manager.IdToIndex().empty());
    // The version serves as a write counter: if it stands still over three frames, nothing touches
    // the mesh of a removed jelly.
    const uint64_t version = a.mesh->Version();
    for (int i = 0; i < 3; ++i)
        scene.RunFixedFrame();
    EXPECT_EQ(a.mesh->Version(), version);
}

TEST_F(JellyBatch, TheSixteenthJellyIsDroppedForGood) {
    JellyJobManager& manager = AddManager();
    std::vector<Body> bodies;
    // All bodies are made before the first Add. A growing vector moves its elements, which would
    // leave earlier requests pointing at records that are no longer there.
    for (int i = 0; i < 16; ++i)
        bodies.push_back(MakeBody("B" + std::to_string(i), {float(i), 0.0f, 0.0f}));
    for (int i = 0; i < 16; ++i)
        Add(manager, bodies[i], 100 + i);
    scene.RunFixedFrame();
    EXPECT_EQ(manager.CurrentJellyCount(), 15);
    EXPECT_EQ(manager.IdToIndex().count(115), 0u);
    // The one too many, id 115, is discarded and doesn't wait in the queue for a free slot.
    EXPECT_EQ(manager.QueuedAdds(), 0u);

    // Frees a slot to show that 115 doesn't come back: the count stays at 14, and 104 moves down
    // from index 4 to 3.
    manager.RemoveMeshRequest(103);
    for (int i = 0; i < 3; ++i)
        scene.RunFixedFrame();
    EXPECT_EQ(manager.CurrentJellyCount(), 14);
    EXPECT_EQ(manager.IdToIndex().count(115), 0u);
    EXPECT_EQ(manager.IdToIndex().at(104), 3);
}

TEST_F(JellyBatch, RemovalsAreProcessedBeforeAdds) {
    JellyJobManager& manager = AddManager();
    std::vector<Body> bodies;
    for (int i = 0; i < 16; ++i)
        bodies.push_back(MakeBody("B" + std::to_string(i), {float(i), 0.0f, 0.0f}));
    for (int i = 0; i < 15; ++i)
        Add(manager, bodies[i], 1 + i);
    scene.RunFixedFrame();
    Add(manager, bodies[15], 99); // queued first, but the removal frees its slot
    manager.RemoveMeshRequest(1);
    scene.RunFixedFrame();
    EXPECT_EQ(manager.CurrentJellyCount(), 15);
    // Removing id 1 shifts the other fourteen to indices 0 to 13, so the newcomer gets 14. Had the
    // add been handled first, it would have met a full batch and been dropped.
    EXPECT_EQ(manager.IdToIndex().at(99), 14);
    EXPECT_EQ(manager.IdToIndex().count(1), 0u);
}

TEST_F(JellyBatch, RequestsFromBeforeAResetAndUnknownIdsAreIgnored) {
    JellyJobManager& manager = AddManager();
    const Body a = MakeBody("A", {0, 0, 0}), b = MakeBody("B", {2, 0, 0}), c = MakeBody("C", {4, 0, 0});
    Add(manager, a, 11);
    Add(manager, b, 22);
    scene.RunFixedFrame();
    // Takes effect at once, with no frame in between, and leaves the manager initialized so that
    // it can accept jellies again.
    manager.Reset();
    EXPECT_EQ(manager.CurrentJellyCount(), 0);
    EXPECT_TRUE(manager.VertexStates().empty());
    EXPECT_EQ(manager.IdArray(), (std::array<int32_t, 15>{}));
    EXPECT_TRUE(manager.IsInitialized());

    Add(manager, c, 33);
    scene.RunFixedFrame();
    // Id 11 was known before the reset and 999 never was. Both removals must be used up without
    // disturbing 33, and the stress on 22 has no states to act on.
    manager.RemoveMeshRequest(11);
    manager.RemoveMeshRequest(999);
    manager.Stress({1.0f, 0.0f, 0.0f}, 22);
    scene.RunFixedFrame();
    EXPECT_EQ(manager.QueuedRemovals(), 0u);
    EXPECT_EQ(manager.CurrentJellyCount(), 1);
    EXPECT_EQ(manager.IdToIndex().at(33), 0);
}

TEST_F(JellyBatch, StressOnAQueuedJellyDoesNothingAndACancelledAddNeverJoins) {
    JellyJobManager& manager = AddManager();
    const Body a = MakeBody("A", {0, 0, 0}), b = MakeBody("B", {3, 0, 0});
    Add(manager, a, 44);
    // The jelly is still queued and has no states in the batch yet. The push is lost, not saved
    // for later.
    manager.Stress({1.0f, 1.0f, 1.0f}, 44);
    Add(manager, b, 45);
    manager.RemoveMeshRequest(45); // its jelly went away while the add was queued
    scene.RunFixedFrame();
    EXPECT_EQ(manager.CurrentJellyCount(), 1);
    EXPECT_EQ(manager.IdToIndex().count(45), 0u);
    // After its joining frame the states still equal the rest records bit for bit, which also
    // shows that stepping a jelly at rest changes nothing.
    EXPECT_TRUE(SameBits(manager.VertexStates().data(), a.records.data(),
                         sizeof(JellyVertexNative) * a.records.size()));
}

TEST_F(JellyBatch, BatchedJellyJoinsForwardsStressesAndLeavesWhenDestroyed) {
    JellyJobManager& manager = AddManager();
    Jelly* jelly = AddBody("Body", Runner(), true, {1.0f, 0.0f, 0.0f});
    scene.RunFixedFrame();
    ASSERT_TRUE(jelly->IsBatched());
    EXPECT_EQ(manager.CurrentJellyCount(), 1);
    EXPECT_EQ(manager.IdToIndex().at(jelly->JellyId()), 0);

    // Copied, because the stress below changes the array. The jelly sits at index 0, so entry 7 of
    // the batch is its own vertex 7.
    const JellyVertexNative before = manager.VertexStates()[7];
    jelly->Stress({0.0f, 0.0f, 0.4f});
    EXPECT_EQ(manager.VertexStates()[7].Position, before.Position + glm::vec3(0.0f, 0.0f, 0.4f));
    const JellyVertexNative stressed = manager.VertexStates()[7];
    // A rotational stress is expected to leave the batch's positions as they are.
    jelly->StressRotational({0.0f, 1.0f, 0.0f}, 1.0f);
    EXPECT_EQ(manager.VertexStates()[7].Position, stressed.Position);
    EXPECT_TRUE(jelly->jv[7].Position == before.Position) << "a batched jelly's own states stay untouched";

    scene.RunFixedFrame();
    Mesh& mesh = *jelly->MeshClone;
    EXPECT_GT(glm::length(mesh.positions[7] - jelly->vertexArrayOrigin[7]), 0.0f);
    // Recalculating on a copy leaves the jelly's mesh alone, so its stored normals can be compared
    // with fresh ones.
    Mesh recomputed = mesh;
    recomputed.RecalculateNormals();
    EXPECT_EQ(recomputed.Normals(), mesh.Normals()) << "normals follow the rewritten positions";

    scene.Destroy(jelly->GetGameObject());
    scene.RunFixedFrame(); // destroyed at the end of this frame, removal queued
    scene.RunFixedFrame();
    EXPECT_EQ(manager.CurrentJellyCount(), 0);
}

TEST_F(JellyBatch, AJellyWhoseMeshDoesNotFitRunsInSingleMode) {
    JellyJobManager& manager = AddManager();
    Jelly* box = AddBody("Box", scene.Service<MeshLibrary>().Find("Box"), true);
    // Has as many vertices as the reference but two of them swapped, so matching the count alone
    // would wrongly let it in.
    auto reordered = Runner()->Copy();
    std::swap(reordered->positions[0], reordered->positions[1]);
    Jelly* shuffled = AddBody("Shuffled", reordered, true, {2, 0, 0});
    scene.RunFixedFrame();
    EXPECT_FALSE(box->IsBatched());
    EXPECT_FALSE(shuffled->IsBatched());
    EXPECT_EQ(manager.CurrentJellyCount(), 0);
    EXPECT_EQ(manager.QueuedAdds(), 0u);
    box->Stress({0.3f, 0.0f, 0.0f});
    scene.RunFixedFrame();
    // The largest shift of any vertex from its origin is enough to tell that the jelly moved.
    float moved = 0.0f;
    for (size_t i = 0; i < box->vertexArrayOrigin.size(); ++i)
        moved = std::max(moved, glm::length(box->MeshClone->positions[i] - box->vertexArrayOrigin[i]));
    EXPECT_GT(moved, 0.01f) << "still wobbles on its own";
}

TEST_F(JellyBatch, ManagerWithoutReferenceMeshLeavesJelliesInSingleMode) {
    // Built by hand because AddManager would set a reference mesh, and without one the manager
    // stays uninitialized.
    GameObject& object = scene.CreateObject("Jellies");
    JellyJobManager& manager = object.AddComponent<JellyJobManager>();
    EXPECT_FALSE(manager.IsInitialized());
    Jelly* jelly = AddBody("Body", Runner(), true);
    scene.RunFixedFrame();
    // Reset has to cope with a manager that was never initialized and leave the jelly set up.
    manager.Reset();
    EXPECT_FALSE(jelly->IsBatched());
    EXPECT_TRUE(jelly->IsSetUp());
}

TEST_F(JellyBatch, DestroyedManagerKeepsItsSingletonFlagAndJelliesCarryOn) {
    AddManager();
    Jelly* jelly = AddBody("Body", Runner(), true);
    scene.RunFixedFrame();
    ASSERT_TRUE(jelly->IsBatched());
    scene.Destroy(*scene.FindObject("Jellies"));
    scene.RunFixedFrame();
    EXPECT_FALSE(JellyJobManager::IsDestroy());
    // The jelly had joined the batch that is now gone. Neither stressing nor destroying it may
    // depend on that manager or bring a new one into the scene.
    jelly->Stress({1.0f, 0.0f, 0.0f});
    scene.Destroy(jelly->GetGameObject());
    scene.RunFixedFrame();
    EXPECT_EQ(scene.FindFirst<JellyJobManager>(), nullptr) << "no manager is created during teardown";
}
