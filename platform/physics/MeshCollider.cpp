/*
 * Builds one triangle shape from a mesh, a flat corner list, or both together. The setters only
 * mark the shape as changed; CreateShape later bakes the object's scale into the corners.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/MeshShape.h"
#include "platform/render/Mesh.h"

WR_REGISTER_COMPONENT(MeshCollider) {
    DescribeCollider(type);
    type.Field("_triangles", &MeshCollider::_triangles);
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetTriangles(std::vector<glm::vec3> corners) {
    _triangles = std::move(corners);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale) {
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    auto add = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        const glm::vec3 sa = a * scale, sb = b * scale, sc = c * scale;
        if (glm::length(glm::cross(sb - sa, sc - sa)) <= 1e-12f) return; // degenerate
        mesh->addTriangle(ToBt(sa), ToBt(sb), ToBt(sc), false);
    };
    if (_mesh) {
        const auto& p = _mesh->positions;
        const auto& idx = _mesh->indices;
        // A leftover of one or two indices is ignored: 7 indices give the triangles at 0 and 3.
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            if (idx[i] < p.size() && idx[i + 1] < p.size() && idx[i + 2] < p.size())
                add(p[idx[i]], p[idx[i + 1]], p[idx[i + 2]]);
    }
    for (size_t i = 0; i + 2 < _triangles.size(); i += 3)
        add(_triangles[i], _triangles[i + 1], _triangles[i + 2]);
    if (mesh->getNumTriangles() == 0) {
        _triangleMesh.reset();
        return nullptr;
    }
    auto shape = std::make_unique<MeshShape>(mesh.get());
    // The shape points at the triangle data without copying it, so the member keeps it alive after
    // this returns. Build has already freed the old shape that used the previous data.
    _triangleMesh = std::move(mesh);
    return shape;
}
