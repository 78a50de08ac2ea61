#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <oneapi/tbb/parallel_for.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
namespace {
struct Lanes {
    __m128 v;
};
} // namespace
#endif

void Mesh::ComputeNormals() const {
    // One flat pass over the triangles adds each area-weighted face normal into its three corners;
    // clockwise triangles face the viewer in the left-handed frame. A triangle naming a vertex the mesh
    // does not have is skipped, and an incomplete last triangle is ignored. Every lane does the same
    // products, sums and divisions in the same order as the plain vec3 arithmetic, so the bits match.
    const size_t vertexCount = positions.size();
    const uint32_t* index = indices.data();
    const uint32_t* end = index + indices.size() / 3 * 3;
    _normals.resize(vertexCount);
#if defined(__SSE2__)
    // Whole 16-byte loads and stores: three-float vectors would split every accumulation.
    thread_local std::vector<Lanes> lanesP, lanesN;
    lanesP.resize(vertexCount);
    lanesN.assign(vertexCount, Lanes{_mm_setzero_ps()});
    Lanes* p = lanesP.data();
    Lanes* n = lanesN.data();
    for (size_t v = 0; v < vertexCount; ++v)
        p[v].v = _mm_setr_ps(positions[v].x, positions[v].y, positions[v].z, 0.0f);
    for (; index != end; index += 3) {
        const uint32_t a = index[0], b = index[1], c = index[2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        const __m128 e1 = _mm_sub_ps(p[b].v, p[a].v), e2 = _mm_sub_ps(p[c].v, p[a].v);
        // cross(e1, e2) = e1.yzx * e2.zxy - e2.yzx * e1.zxy
        const __m128 e1yzx = _mm_shuffle_ps(e1, e1, _MM_SHUFFLE(3, 0, 2, 1));
        const __m128 e1zxy = _mm_shuffle_ps(e1, e1, _MM_SHUFFLE(3, 1, 0, 2));
        const __m128 e2yzx = _mm_shuffle_ps(e2, e2, _MM_SHUFFLE(3, 0, 2, 1));
        const __m128 e2zxy = _mm_shuffle_ps(e2, e2, _MM_SHUFFLE(3, 1, 0, 2));
        const __m128 face = _mm_sub_ps(_mm_mul_ps(e1yzx, e2zxy), _mm_mul_ps(e2yzx, e1zxy));
        n[a].v = _mm_add_ps(n[a].v, face);
        n[b].v = _mm_add_ps(n[b].v, face);
        n[c].v = _mm_add_ps(n[c].v, face);
    }
    for (size_t v = 0; v < vertexCount; ++v) {
        alignas(16) float s[4];
        const __m128 squares = _mm_mul_ps(n[v].v, n[v].v);
        _mm_store_ps(s, squares);
        const float len = std::sqrt(s[0] + s[1] + s[2]);
        if (len > 1e-12f) {
            _mm_store_ps(s, _mm_div_ps(n[v].v, _mm_set1_ps(len)));
            _normals[v] = {s[0], s[1], s[2]};
        } else {
            _normals[v] = {0.0f, 1.0f, 0.0f};
        }
    }
#else
    std::fill(_normals.begin(), _normals.end(), glm::vec3(0.0f));
    const glm::vec3* p = positions.data();
    glm::vec3* n = _normals.data();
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
#endif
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
