// Template assets: loaded, checked once and copied into scenes.
#include <map>

#include "platform/data/FileBuilder.h"
#include "platform/data/MemoryPrefab.h"
#include "platform/scene/SceneOwned.h"

using DataDetail::BuildGuard;
using DataDetail::CreationHold;
using DataDetail::FileBuilder;
using DataDetail::ParseFile;

const std::string& Prefab::Path() const {
    static const std::string none;
    return _data ? _data->path : none;
}

namespace {
// A scene's asset folder and the templates parsed from it.
struct AssetFolder {
    std::filesystem::path root = WR_ASSET_DIR;
    std::map<std::string, std::shared_ptr<PrefabData>> prefabs;
};

AssetFolder& FolderOf(Scene& scene) {
    return scene.Service<SceneOwned<AssetFolder>>().Get();
}

// Builds a template once in a scratch scene, so a bad template fails when it is first named. Its names
// mean the assets of the scene it is loaded for.
void CheckPrefab(Scene& scene, const PrefabData& data) {
    Scene scratch; // never loaded nor stepped: no lookup ever resolves against it
    scratch.ApplySettings(scene.Settings());
    scratch.HoldCreation(); // never released: nothing in the scratch scene runs
    FileBuilder builder(scratch, data.path, true, {}, &scene);
    builder.Build(data.root, nullptr, "");
    builder.ResolveAll();
}
} // namespace

GameObject& InstantiatePrefab(Scene& scene, const Prefab& prefab, Transform* parent) {
    Scene::Activation active(scene);
    CreationHold hold(scene);
    BuildGuard guard(scene);
    try {
        FileBuilder builder(scene, prefab.Path(), true);
        GameObject& root = builder.Build(prefab.Data()->root, parent, "");
        builder.ResolveAll();
        return root;
    } catch (...) {
        guard.Undo();
        throw;
    }
}

namespace Assets {
std::filesystem::path Root() {
    return WR_ASSET_DIR;
}
std::filesystem::path Root(Scene& scene) {
    return FolderOf(scene).root;
}
void SetRoot(Scene& scene, const std::filesystem::path& root) {
    AssetFolder& folder = FolderOf(scene);
    folder.root = root;
    folder.prefabs.clear();
}

Prefab LoadPrefab(Scene& scene, const std::string& assetPath) {
    AssetFolder& folder = FolderOf(scene);
    auto& cache = folder.prefabs;
    if (auto it = cache.find(assetPath); it != cache.end()) return Prefab(it->second);
    if (assetPath.empty() || assetPath.find("..") != std::string::npos || assetPath[0] == '/')
        throw LoadError("\"" + assetPath + "\": not an asset path under the assets folder");
    auto data = std::make_shared<PrefabData>();
    data->path = assetPath;
    data->root = ParseFile(folder.root / assetPath, assetPath);
    cache[assetPath] = data; // before the check, so a template may name itself
    try {
        CheckPrefab(scene, *data);
    } catch (...) {
        cache.erase(assetPath);
        throw;
    }
    return Prefab(data);
}

Prefab MakePrefab(Scene& scene, const std::string& name, const nlohmann::json& root) {
    auto data = std::make_shared<PrefabData>();
    data->path = name;
    data->root = root;
    CheckPrefab(scene, *data);
    return Prefab(data);
}
} // namespace Assets
