/*
 * Turns authored level sources into baked level templates under the assets folder. RunBake settles
 * which sources to work on: those named, else those whose arrows PlaceArrows changed, else the
 * JSON files in levels/src. Each path goes to BakeOne, which loads it as a prefab in a scene of
 * its own, runs the authoring steps and writes the resulting object tree. Arrows have to be placed
 * before baking, because the bake reads the sources from disk.
 */
#include "app/BakeTool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/ArrowPlacement.h"
#include "camera/ObjectPositionerOnSopline.h"
#include "core/Random.h"
#include "flow/Level.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Scene.h"

namespace fs = std::filesystem;

namespace {
// The asset path of a source, relative to the assets folder.
std::string AssetPath(const std::string& source) {
    // With an error code, weakly_canonical returns an empty path instead of throwing, and the
    // relative path then fails the test below.
    std::error_code ec;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(source), ec);
    const fs::path root = fs::weakly_canonical(Assets::Root(), ec);
    const fs::path relative = absolute.lexically_relative(root);
    // With assets in /g/assets, /g/assets/levels/src/a.json becomes levels/src/a.json. The
    // argument levels/src/a.json given from /g resolves to ../levels/src/a.json, outside the root,
    // so it is returned as typed.
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    return source; // already an asset path
}

bool BakeOne(const std::string& assetPath) {
    Scene scene;
    SceneFile::LoadSettings(scene, Assets::Root() / "scene.json");
    // Nothing is created: the authoring actions work on the data alone, as in an editor.
    scene.HoldCreation();
    // Seeding from the path keeps a level's random sequence independent of which sources were
    // baked before it in the same run.
    Random::Seed(std::hash<std::string>{}(assetPath));
    GameObject& root = scene.Instantiate(Assets::LoadPrefab(scene, assetPath));
    Level* level = root.GetComponent<Level>();
    if (!level) {
        std::cerr << "wobble-road bake: " << assetPath << ": the root object has no Level component\n";
        return false;
    }
    level->CollectAll();
    std::vector<ObjectPositionerOnSopline*> scatterers;
    root.GetComponentsInChildren(scatterers, true);
    for (auto* s : scatterers)
        s->Create();

    // Only the file name is kept, so levels/src/a.json is written to levels/a.json and the source
    // stays untouched.
    const fs::path out = Assets::Root() / "levels" / fs::path(assetPath).filename();
    std::ofstream file(out, std::ios::trunc);
    file << SceneFile::Write(root).dump(1) << "\n";
    if (!file) {
        std::cerr << "wobble-road bake: cannot write " << out.string() << "\n";
        return false;
    }
    std::cout << "baked " << assetPath << " -> " << fs::relative(out, Assets::Root()).generic_string() << " ("
              << scatterers.size() << " scatter" << (scatterers.size() == 1 ? "" : "s") << ")\n";
    return true;
}
} // namespace

int RunBake(const std::vector<std::string>& sources, const std::string& arrowsReport) {
    std::vector<std::string> assets;
    for (const std::string& s : sources)
        assets.push_back(AssetPath(s));
    if (!arrowsReport.empty()) {
        std::vector<std::string> changed;
        if (!PlaceArrows(arrowsReport, changed)) return 1;
        std::cout << "placed the arrows of " << changed.size() << " level source"
                  << (changed.size() == 1 ? "" : "s") << " from " << arrowsReport << "\n";
        if (assets.empty()) assets = changed;
    }
    if (assets.empty()) {
        for (const auto& entry : fs::directory_iterator(Assets::Root() / "levels" / "src"))
            if (entry.path().extension() == ".json")
                assets.push_back("levels/src/" + entry.path().filename().string());
        // Directory iteration has no defined order; sorting makes the bake order and its log
        // repeatable.
        std::sort(assets.begin(), assets.end());
    }
    if (assets.empty()) {
        std::cerr << "wobble-road bake: no level sources\n";
        return 1;
    }
    // The first failure ends the run, and templates already written stay on disk.
    try {
        for (const std::string& a : assets)
            if (!BakeOne(a)) return 1;
    } catch (const LoadError& e) {
        std::cerr << "wobble-road bake: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
