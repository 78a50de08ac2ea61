#pragma once
#include <filesystem>

// Where saved data lives: --data-dir, else $XDG_DATA_HOME/wobble-road, else ~/.local/share/wobble-road.
namespace DataDir {
std::filesystem::path Default();
const std::filesystem::path& Get();
void Set(const std::filesystem::path& dir);
} // namespace DataDir
