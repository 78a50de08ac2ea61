#pragma once
#include <filesystem>
#include <vector>

// Writes RGBA pixels (rows from the top) as a PNG file, creating its folder; false when it cannot.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<unsigned char>& rgba);
