/*
 * Applies the run options in the order they depend on each other: the data directory is set before
 * the preferences open from it, and the level choice is in place before the scene file loads.
 */
#include "app/SceneSetup.h"

#include <filesystem>
#include <iostream>

#include "core/Random.h"
#include "flow/LevelManager.h"
#include "platform/app/DataDir.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"

bool LoadGameScene(Scene& scene, const RunOptions& options) {
    Random::Seed(options.seed);
    if (!options.dataDir.empty()) DataDir::Set(scene, options.dataDir);
    PreferenceStore& prefs = PreferenceStore::Of(scene);
    prefs.Open(DataDir::Get(scene));
    // With level 3 and storeLevel, 3 is written to the preferences and LevelManager gets nullopt;
    // without storeLevel the saved level stays untouched.
    if (options.level && options.storeLevel) prefs.SetInt(LevelManager::CurrentLevelKey, *options.level);
    LevelManager::PlayWithoutStoring(options.level && !options.storeLevel ? options.level : std::nullopt);
    std::filesystem::path file = options.scene;
    if (!std::filesystem::exists(file)) {
        std::string underAssets = options.scene;
        // "assets/a.json" becomes "a.json", looked up under the asset root.
        if (underAssets.rfind("assets/", 0) == 0) underAssets = underAssets.substr(7);
        file = Assets::Root(scene) / underAssets;
    }
    try {
        SceneFile::Load(scene, file);
    } catch (const std::exception& e) {
        std::cerr << "wobble-road: cannot load the scene: " << e.what() << "\n";
        return false;
    }
    return true;
}
