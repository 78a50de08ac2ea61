#include "platform/render/Mesh.h"

#include <glm/geometric.hpp>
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

// Per vertex, the triangles that use it in index order (a triangle twice if it names the vertex twice).
struct Mesh::Adjacency {
    std::vector<uint32_t> indices; // the index list it was built from
    size_t vertexCount = 0;
    std::vector<uint32_t> start; // vertex v's triangles are faces[start[v] .. start[v + 1])
    std::vector<uint32_t> faces;
};

const Mesh::Adjacency& Mesh::FaceAdjacency() {
    if (_adjacency && _adjacency->vertexCount == positions.size() && _adjacency->indices == indices)
        return *_adjacency;
    auto a = std::make_shared<Adjacency>();
    a->indices = indices;
    a->vertexCount = positions.size();
    const size_t triangles = indices.size() / 3;
    a->start.assign(positions.size() + 1, 0);
    for (size_t i = 0; i < triangles * 3; ++i)
        ++a->start[indices[i] + 1];
    for (size_t v = 0; v < positions.size(); ++v)
        a->start[v + 1] += a->start[v];
    a->faces.resize(triangles * 3);
    std::vector<uint32_t> fill(a->start.begin(), a->start.end() - 1);
    for (size_t i = 0; i < triangles * 3; ++i)
        a->faces[fill[indices[i]]++] = static_cast<uint32_t>(i / 3);
    _adjacency = std::move(a);
    return *_adjacency;
}

void Mesh::RecalculateNormals() {
    // Face normals first, then each vertex sums its faces in triangle order: the same sums, in the
    // same order, as adding every face into its corners, without the scattered read-modify-writes.
    const Adjacency& adjacency = FaceAdjacency();
    const size_t triangles = indices.size() / 3;
    thread_local std::vector<glm::vec3> faceNormals;
    faceNormals.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        // Area-weighted face normal; clockwise triangles face the viewer in the left-handed frame.
        faceNormals[t] = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    }
    normals.resize(positions.size());
    const uint32_t* faces = adjacency.faces.data();
    for (size_t v = 0; v < positions.size(); ++v) {
        glm::vec3 n(0.0f);
        for (uint32_t k = adjacency.start[v]; k < adjacency.start[v + 1]; ++k)
            n += faceNormals[faces[k]];
        const float len = glm::length(n);
        normals[v] = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    ++_version;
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
