#pragma once
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"

class Mesh;
class btTriangleMesh;

// A triangle mesh collider for static geometry such as roads. Its triangles come from a mesh or from
// a flat list of corners, three per triangle, in the object's local space.
class MeshCollider : public Collider {
    WR_COMPONENT(MeshCollider)

    MeshCollider();
    ~MeshCollider() override;

    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh);
    const std::vector<glm::vec3>& Triangles() const { return _triangles; }
    void SetTriangles(std::vector<glm::vec3> corners);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) override;

private:
    std::shared_ptr<Mesh> _mesh;
    std::vector<glm::vec3> _triangles;
    std::unique_ptr<btTriangleMesh> _triangleMesh;
};
