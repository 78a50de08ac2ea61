/*
 * Keeps a scene's meshes in a map guarded by one mutex, filled with the procedural shapes at
 * construction and extended by Register. ReadValue and WriteValue turn mesh pointers in data files
 * into names and back, resolving names through the library of the reading context's scene.
 */
#include "platform/render/MeshLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/data/Reflection.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/scene/Scene.h"

MeshLibrary::MeshLibrary(Scene& scene) : SceneService(scene) {
    for (auto mesh : {ProceduralMeshes::RunnerBody(), ProceduralMeshes::Box(), ProceduralMeshes::Cylinder(),
                      ProceduralMeshes::Plane(), ProceduralMeshes::Sphere(), ProceduralMeshes::Arrow()}) {
        // Normals() fills a mutable cache, so calling it before the mesh is shared keeps later
        // const readers from writing to it.
        mesh->Normals();
        _meshes[mesh->name] = mesh;
    }
}

std::shared_ptr<Mesh> MeshLibrary::Find(const std::string& name) const {
    std::lock_guard<std::mutex> guard(_lock);
    auto it = _meshes.find(name);
    return it == _meshes.end() ? nullptr : it->second;
}

void MeshLibrary::Register(const std::string& name, std::shared_ptr<Mesh> mesh) {
    // A shared asset may be read from several threads: its normals are made fresh here, once.
    mesh->Normals();
    std::lock_guard<std::mutex> guard(_lock);
    // WriteValue saves this name, so it must match the map key for ReadValue to find the mesh
    // again.
    mesh->name = name;
    _meshes[name] = std::move(mesh);
}

std::vector<std::string> MeshLibrary::Names() const {
    std::lock_guard<std::mutex> guard(_lock);
    std::vector<std::string> names;
    for (const auto& [name, mesh] : _meshes)
        names.push_back(name);
    return names;
}

void ReadValue(const Json& v, std::shared_ptr<Mesh>& out, ReadContext& c) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) c.Fail("expected a mesh name, got " + v.dump());
    Scene* scene = c.AssetScene();
    if (!scene) c.Fail("this file cannot name meshes");
    out = scene->Service<MeshLibrary>().Find(v.get<std::string>());
    if (!out) c.Fail("unknown mesh \"" + v.get<std::string>() + "\"");
}

void WriteValue(Json& v, const std::shared_ptr<Mesh>& in, const WriteContext&) {
    if (in)
        v = in->name;
    else
        v = nullptr;
}
