#pragma once
#include <filesystem>
#include <nlohmann/json_fwd.hpp>

class GameObject;
class Scene;

namespace SceneFile {
// Loads settings and objects into the scene; every component is created once all are built.
// A bad file throws LoadError and leaves nothing of itself in the scene.
void Load(Scene& scene, const std::filesystem::path& file);
// Reads only the settings of a scene file (layers, tags, fixed step...) into the scene.
void LoadSettings(Scene& scene, const std::filesystem::path& file);
// The object tree in the data-file format, with references as paths relative to `root`.
nlohmann::json Write(const GameObject& root);
} // namespace SceneFile
