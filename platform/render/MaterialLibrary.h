#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/SceneService.h"

// A scene's shared materials by name (a service without frame hooks: scene.Service<MaterialLibrary>()):
// every lookup of a name returns the same instance, so a colour change shows on every renderer of the
// scene that uses it. "Default" (white, lit) always exists; the rest come from `materials.json` under the
// scene's asset folder, read on first lookup:
//   { "Runner": { "color": "#ffcc00" }, "Trail": { "color": [1, 1, 1, 0.5], "unlit": true,
//     "transparent": true, "texture": "" } }
// A malformed file throws LoadError naming the file and the material.
class MaterialLibrary : public SceneService {
public:
    explicit MaterialLibrary(Scene& scene);

    // Null when no material has that name.
    std::shared_ptr<Material> Find(const std::string& name);
    // Adds or replaces a shared material; its `name` becomes `name`.
    void Register(const std::string& name, std::shared_ptr<Material> material);
    std::vector<std::string> Names();
    // Forgets the file's materials so the next lookup reads the (current) asset folder's file again.
    void Reload();

private:
    void LoadFileLocked();

    std::mutex _lock;
    std::map<std::string, std::shared_ptr<Material>> _materials;
    bool _fileLoaded = false;
};
