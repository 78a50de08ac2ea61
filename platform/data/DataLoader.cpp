// Template assets: loaded, checked once and copied into scenes.
#include <map>

#include "platform/data/FileBuilder.h"
#include "platform/data/MemoryPrefab.h"

using DataDetail::BuildGuard;
using DataDetail::CreationHold;
using DataDetail::FileBuilder;
using DataDetail::ParseFile;

const std::string& Prefab::Path() const {
    static const std::string none;
    return _data ? _data->path : none;
}

namespace {
std::filesystem::path gAssetRoot = WR_ASSET_DIR;

std::map<std::string, std::shared_ptr<PrefabData>>& PrefabCache() {
    static std::map<std::string, std::shared_ptr<PrefabData>> cache;
    return cache;
}

// Builds a template once in a scratch scene, so a bad template fails when it is first named.
void CheckPrefab(const PrefabData& data, const SceneSettings& settings) {
    Scene scratch;
    scratch.ApplySettings(settings);
    scratch.HoldCreation(); // never released: nothing in the scratch scene runs
    FileBuilder builder(scratch, data.path, true);
    builder.Build(data.root, nullptr, "");
    builder.ResolveAll();
}
} // namespace

GameObject& InstantiatePrefab(Scene& scene, const Prefab& prefab, Transform* parent) {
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
    return gAssetRoot;
}
void SetRoot(const std::filesystem::path& root) {
    gAssetRoot = root;
    PrefabCache().clear();
}

Prefab LoadPrefab(const std::string& assetPath, const SceneSettings& checkWith) {
    auto& cache = PrefabCache();
    if (auto it = cache.find(assetPath); it != cache.end()) return Prefab(it->second);
    if (assetPath.empty() || assetPath.find("..") != std::string::npos || assetPath[0] == '/')
        throw LoadError("\"" + assetPath + "\": not an asset path under the assets folder");
    auto data = std::make_shared<PrefabData>();
    data->path = assetPath;
    data->root = ParseFile(gAssetRoot / assetPath, assetPath);
    cache[assetPath] = data; // before the check, so a template may name itself
    try {
        CheckPrefab(*data, checkWith);
    } catch (...) {
        cache.erase(assetPath);
        throw;
    }
    return Prefab(data);
}

Prefab MakePrefab(const std::string& name, const nlohmann::json& root, const SceneSettings& checkWith) {
    auto data = std::make_shared<PrefabData>();
    data->path = name;
    data->root = root;
    CheckPrefab(*data, checkWith);
    return Prefab(data);
}
} // namespace Assets
