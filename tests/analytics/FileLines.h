#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The non-empty lines of a file (an outbox, a rejected file): none when it is missing.
inline std::vector<std::string> FileLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}
