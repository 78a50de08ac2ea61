#include "platform/physics/MeshShape.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

using Corner = std::array<btScalar, 3>;
using Edge = std::pair<Corner, Corner>;

Corner Key(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

Edge EdgeKey(const btVector3& a, const btVector3& b) {
    Corner ka = Key(a), kb = Key(b);
    return ka < kb ? Edge{ka, kb} : Edge{kb, ka};
}

// Faces whose normals differ by less than about one degree count as one plane.
constexpr btScalar FlatCosine = btScalar(0.99985);

} // namespace

MeshShape::MeshShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true) {
    // One part, so triangle indices run from 0 as the tree hands them over.
    std::vector<std::array<btVector3, 3>> corners;
    struct Collect : btInternalTriangleIndexCallback {
        std::vector<std::array<btVector3, 3>>* out = nullptr;
        void internalProcessTriangleIndex(btVector3* t, int, int index) override {
            if (static_cast<size_t>(index) >= out->size()) out->resize(index + 1);
            (*out)[index] = {t[0], t[1], t[2]};
        }
    } collect;
    collect.out = &corners;
    const btVector3 far(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    mesh->InternalProcessAllTriangles(&collect, -far, far);
    const int count = static_cast<int>(corners.size());
    std::vector<btVector3> normals(count);
    std::map<Edge, std::vector<int>> sharers; // edge -> triangle * 3 + edge index
    for (int i = 0; i < count; ++i) {
        const auto& t = corners[i];
        normals[i] = (t[1] - t[0]).cross(t[2] - t[0]);
        normals[i] /= std::max(normals[i].length(), SIMD_EPSILON);
        for (int k = 0; k < 3; ++k)
            sharers[EdgeKey(t[k], t[(k + 1) % 3])].push_back(i * 3 + k);
    }
    _flatEdges.assign(count, 0);
    for (const auto& [edge, sides] : sharers) {
        if (sides.size() != 2) continue; // a border, or a fold where more than two faces meet
        const int a = sides[0] / 3, b = sides[1] / 3;
        if (normals[a].dot(normals[b]) < FlatCosine) continue;
        // The two must lie on either side of the edge: one folded over the other leaves the edge a border.
        const auto& ta = corners[a];
        const auto& tb = corners[b];
        const btVector3 u = ta[sides[0] % 3], v = ta[(sides[0] + 1) % 3] - u;
        const btVector3 oa = ta[(sides[0] + 2) % 3] - u, ob = tb[(sides[1] + 2) % 3] - u;
        if (v.cross(oa).dot(v.cross(ob)) >= 0) continue;
        _flatEdges[a] |= uint8_t(1 << (sides[0] % 3));
        _flatEdges[b] |= uint8_t(1 << (sides[1] % 3));
    }
}
