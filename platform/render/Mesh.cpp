#include "platform/render/Mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <oneapi/tbb/parallel_for.h>
#include <vector>

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _bounds = {};
        return;
    }
    glm::vec3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    _normalsStale = true;
    ++_version;
}

const std::vector<glm::vec3>& Mesh::Normals() const {
    if (_normalsStale) ComputeNormals();
    return _normals;
}

std::vector<glm::vec3>& Mesh::EditNormals() {
    if (_normalsStale) ComputeNormals();
    ++_version;
    return _normals;
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    _normals = std::move(normals);
    _normalsStale = false;
    ++_version;
}

void Mesh::ComputeNormals() const {
    // One flat pass over the triangles adds each area-weighted face normal into its three corners;
    // clockwise triangles face the viewer in the left-handed frame. A triangle naming a vertex the mesh
    // does not have is skipped, and an incomplete last triangle is ignored.
    const size_t vertexCount = positions.size();
    _normals.assign(vertexCount, glm::vec3(0.0f));
    const glm::vec3* p = positions.data();
    glm::vec3* n = _normals.data();
    const uint32_t* index = indices.data();
    const uint32_t* end = index + indices.size() / 3 * 3;
    for (; index != end; index += 3) {
        const uint32_t a = index[0], b = index[1], c = index[2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (size_t v = 0; v < vertexCount; ++v) {
        const float len = glm::length(n[v]);
        n[v] = len > 1e-12f ? n[v] / len : glm::vec3(0, 1, 0);
    }
    _normalsStale = false;
}

void Mesh::RefreshNormals(std::vector<const Mesh*>& meshes) {
    std::erase_if(meshes, [](const Mesh* m) { return !m || !m->_normalsStale; });
    // A mesh drawn twice must be computed by one thread only.
    std::sort(meshes.begin(), meshes.end());
    meshes.erase(std::unique(meshes.begin(), meshes.end()), meshes.end());
    // A few meshes cost less than waking the workers.
    constexpr size_t ParallelFrom = 16, Grain = 8;
    if (meshes.size() < ParallelFrom) {
        for (const Mesh* m : meshes)
            m->ComputeNormals();
        return;
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, meshes.size(), Grain), [&](const auto& range) {
        for (size_t i = range.begin(); i != range.end(); ++i)
            meshes[i]->ComputeNormals();
    });
}

void Mesh::SetPositions(const std::vector<glm::vec3>& newPositions) {
    positions = newPositions;
    ++_version;
}

std::shared_ptr<Mesh> Mesh::Copy() const {
    auto copy = std::make_shared<Mesh>(*this);
    copy->_version = 1;
    return copy;
}
