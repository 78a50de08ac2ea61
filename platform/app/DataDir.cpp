/*
 * Picks the folder for saved data and keeps one path per scene, which Set replaces and Get fills
 * in on first use.
 */
#include "platform/app/DataDir.h"

#include <cstdlib>

#include "platform/scene/SceneOwned.h"

namespace DataDir {
namespace {
struct Folder {
    std::filesystem::path dir;
};
} // namespace

std::filesystem::path Default() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "wobble-road";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/wobble-road";
    return std::filesystem::current_path() / "wobble-road-data";
}

const std::filesystem::path& Get(Scene& scene) {
    Folder& folder = scene.Service<SceneOwned<Folder>>().Get();
    // The default is worked out once and kept; setting an empty path makes the next Get work it
    // out again.
    if (folder.dir.empty()) folder.dir = Default();
    return folder.dir;
}

void Set(Scene& scene, const std::filesystem::path& dir) {
    scene.Service<SceneOwned<Folder>>().Get().dir = dir;
}
} // namespace DataDir
