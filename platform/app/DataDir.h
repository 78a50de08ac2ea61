#pragma once
#include <filesystem>

class Scene;

// Where saved data lives: --data-dir, else $XDG_DATA_HOME/wobble-road, else ~/.local/share/wobble-road.
// Each scene has its own, set by the code that made it (a play session, a test); unset, the default.
namespace DataDir {
std::filesystem::path Default();
const std::filesystem::path& Get(Scene& scene);
void Set(Scene& scene, const std::filesystem::path& dir);
} // namespace DataDir
