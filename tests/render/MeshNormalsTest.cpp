/*
 * Checks the normals a mesh computes against a plain reference sum, comparing bits and not within
 * a tolerance. Tests edit positions or indices directly, call RecalculateNormals to mark the
 * normals stale, then read them through Normals(), which brings them up to date. RefreshNormals
 * does the same for a whole list at once. The reference reads the mesh's current positions and
 * indices, so it has to run on the same state as the normals it judges.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <glm/geometric.hpp>
#include <vector>

#include "core/Random.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshLibrary.h"
#include "platform/scene/Scene.h"

namespace {
// Every face added into its three corners in index order, then normalised: the plain definition.
std::vector<glm::vec3> ScatteredNormals(const Mesh& mesh) {
    std::vector<glm::vec3> normals(mesh.positions.size(), glm::vec3(0.0f));
    const auto& p = mesh.positions;
    // The bound leaves out a trailing incomplete triangle: with 8 indices, i takes 0 and 3, and 6
    // + 2 < 8 fails.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // The cross product stays unnormalised, so a larger face pulls its corners' normals
        // harder. Float sums depend on order, so a bitwise match needs the faces added in index
        // order.
        const glm::vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // Corners whose sum is almost zero, or that no face uses, get straight up instead of a
        // division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    return normals;
}

bool SameBits(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    // Stricter than comparing floats: 0.0 and -0.0 count as different. Sizes are compared first,
    // so memcmp stays within both arrays.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)) == 0;
}
} // namespace

TEST(MeshNormals, MatchTheScatteredSumsBitForBitAsPositionsAndIndicesChange) {
    Scene scene; // the mesh library's
    Mesh mesh = *scene.Service<MeshLibrary>().Find("RunnerBody")->Copy();
    Random::Seed(11);
    for (int round = 0; round < 3; ++round) {
        for (auto& p : mesh.positions)
            p += Random::InsideUnitSphere() * 0.05f;
        mesh.RecalculateNormals();
        ASSERT_TRUE(SameBits(mesh.Normals(), ScatteredNormals(mesh))) << "round " << round;
    }
    // A copy made after the first recomputation gets new triangles: its normals follow them.
    Mesh copy = *mesh.Copy();
    // Swapping two corners reverses the first triangle's winding and so the sign of its
    // contribution.
    std::swap(copy.indices[0], copy.indices[1]);
    copy.indices.resize(copy.indices.size() - 3);
    copy.RecalculateNormals();
    EXPECT_TRUE(SameBits(copy.Normals(), ScatteredNormals(copy)));
    // The original still has its old triangles, so edits to the copy must not show in its normals.
    mesh.RecalculateNormals();
    EXPECT_TRUE(SameBits(mesh.Normals(), ScatteredNormals(mesh)));
}

TEST(MeshNormals, DegenerateAndUnusedVerticesAndAnIncompleteTriangle) {
    Mesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}, {2, 2, 2}};
    // A proper face, one naming vertex 0 twice, and two spare indices that make no triangle.
    mesh.indices = {0, 2, 1, 0, 0, 3, 4, 1};
    mesh.RecalculateNormals();
    EXPECT_TRUE(SameBits(mesh.Normals(), ScatteredNormals(mesh)));
    EXPECT_EQ(mesh.Normals()[4], glm::vec3(0, 1, 0)); // used by no triangle
    // One more position with unchanged indices: the normals must grow from 5 to 6.
    mesh.positions.push_back({9, 9, 9});
    mesh.RecalculateNormals();
    EXPECT_TRUE(SameBits(mesh.Normals(), ScatteredNormals(mesh)));
}

TEST(MeshNormals, StaleUntilReadThenRecomputedFromTheLatestPositions) {
    Scene scene; // the mesh library's
    Mesh mesh = *scene.Service<MeshLibrary>().Find("RunnerBody")->Copy();
    ASSERT_FALSE(mesh.NormalsStale());
    const std::vector<glm::vec3> rest = mesh.Normals();
    mesh.positions[7] += glm::vec3(0.3f, 0.0f, 0.0f);
    // Taken after the position edit, so the rise below comes from RecalculateNormals alone.
    const uint64_t before = mesh.Version();
    mesh.RecalculateNormals();
    EXPECT_TRUE(mesh.NormalsStale());
    EXPECT_GT(mesh.Version(), before) << "the renderer sees a rewritten mesh";
    // Positions rewritten again after the mark still count: the normals follow what is read.
    mesh.positions[9] -= glm::vec3(0.0f, 0.2f, 0.1f);
    const uint64_t marked = mesh.Version();
    EXPECT_TRUE(SameBits(mesh.Normals(), ScatteredNormals(mesh)));
    EXPECT_FALSE(SameBits(mesh.Normals(), rest));
    EXPECT_FALSE(mesh.NormalsStale());
    EXPECT_EQ(mesh.Version(), marked) << "reading does not make the mesh look rewritten";
}

TEST(MeshNormals, RefreshOfManyMeshesMatchesEachOnItsOwnAndSkipsBadTriangles) {
    Scene scene; // the mesh library's
    // Enough meshes for the worker threads, one of them listed twice and one left fresh.
    Random::Seed(5);
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<const Mesh*> stale;
    for (int i = 0; i < 40; ++i) {
        meshes.push_back(scene.Service<MeshLibrary>().Find("RunnerBody")->Copy());
        for (auto& p : meshes.back()->positions)
            p += Random::InsideUnitSphere() * 0.05f;
        // Mesh 3 has moved positions but no mark, so the refresh must leave its copied normals
        // alone.
        if (i != 3) meshes.back()->RecalculateNormals();
        stale.push_back(meshes.back().get());
    }
    stale.push_back(meshes[10].get());
    meshes[20]->indices.insert(meshes[20]->indices.end(), {0, 1, 100000});
    Mesh::RefreshNormals(stale);
    for (size_t i = 0; i < meshes.size(); ++i) {
        ASSERT_FALSE(meshes[i]->NormalsStale()) << i;
        if (i == 3) continue;
        Mesh alone = *meshes[i];
        alone.indices.resize(meshes[i]->indices.size() / 3 * 3);
        // ScatteredNormals does no range check, so the planted triangle with index 100000 is cut
        // off before it runs.
        if (i == 20) alone.indices.resize(alone.indices.size() - 3);
        EXPECT_TRUE(SameBits(meshes[i]->Normals(), ScatteredNormals(alone))) << i;
    }
    EXPECT_TRUE(SameBits(meshes[3]->Normals(), scene.Service<MeshLibrary>().Find("RunnerBody")->Normals()))
        << "a fresh mesh keeps its normals";
}
