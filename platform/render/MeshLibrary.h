#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/scene/SceneService.h"

// A scene's mesh assets by name (a service without frame hooks: scene.Service<MeshLibrary>()). The
// built-in procedural meshes ("RunnerBody", "Box", "Cylinder", "Plane", "Sphere") are there from the
// start. A looked-up mesh is the shared asset: copy it before rewriting.
class MeshLibrary : public SceneService {
public:
    explicit MeshLibrary(Scene& scene);

    // Null when no mesh has that name.
    std::shared_ptr<Mesh> Find(const std::string& name) const;
    // Adds or replaces a mesh asset; its `name` becomes `name`.
    void Register(const std::string& name, std::shared_ptr<Mesh> mesh);
    std::vector<std::string> Names() const;

private:
    mutable std::mutex _lock;
    std::map<std::string, std::shared_ptr<Mesh>> _meshes;
};
