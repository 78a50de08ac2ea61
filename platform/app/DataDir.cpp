/*
 * Picks the folder for saved data from the environment on first use and keeps it until a caller
 * sets another.
 */
#include "platform/app/DataDir.h"

#include <cstdlib>

namespace DataDir {
namespace {
std::filesystem::path gDir;
}

std::filesystem::path Default() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "wobble-road";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/wobble-road";
    return std::filesystem::current_path() / "wobble-road-data";
}

const std::filesystem::path& Get() {
    // Empty means not chosen, so Set() with an empty path brings the default back.
    if (gDir.empty()) gDir = Default();
    return gDir;
}

void Set(const std::filesystem::path& dir) {
    gDir = dir;
}
} // namespace DataDir
