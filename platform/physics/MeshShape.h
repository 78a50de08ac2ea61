#pragma once
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include <cstdint>
#include <vector>

// A static triangle mesh that knows which triangle edges lie inside a flat stretch: an edge shared with a
// triangle in the same plane. Contacts with such an edge are left to the neighbour's face, so a body
// sliding over a seam of the road does not catch on it.
class MeshShape : public btBvhTriangleMeshShape {
public:
    explicit MeshShape(btStridingMeshInterface* mesh);

    // Bit k is set when edge k (corner k to corner k + 1) of the triangle is inside a flat stretch.
    uint8_t FlatEdges(int triangle) const {
        return triangle >= 0 && static_cast<size_t>(triangle) < _flatEdges.size() ? _flatEdges[triangle] : 0;
    }

private:
    std::vector<uint8_t> _flatEdges;
};
