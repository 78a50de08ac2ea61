#pragma once
#include <memory>

#include "platform/data/Reflection.h"
#include "platform/render/Mesh.h"

// The mesh an object shows. `_mesh` names a mesh asset in data files; a component that rewrites the
// mesh (a jelly) puts its own copy here.
class MeshFilter : public Component {
    WR_COMPONENT(MeshFilter)

    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> _mesh;
};
