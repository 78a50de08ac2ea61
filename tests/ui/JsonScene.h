#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/SceneFile.h"
#include "platform/scene/Scene.h"

// Loads scene objects written as the JSON "objects" array of a scene file, as the game loads its scene.
inline void LoadObjects(Scene& scene, const std::string& objectsJson) {
    static std::atomic<int> counter{0};
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) /
        ("wr_scene_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".json");
    std::ofstream(file) << "{ \"objects\": " << objectsJson << " }";
    SceneFile::Load(scene, file);
    std::filesystem::remove(file);
}

// A fresh empty folder under the test temp folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("wr_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
