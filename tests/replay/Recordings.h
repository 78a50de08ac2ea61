#pragma once
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The replay recordings beside these tests: levelNN.taps and levelNN.report hold level number NN, index
// NN - 1 (the hand-made levels and a few generated ones).
namespace Recordings {
inline const std::filesystem::path Folder = std::filesystem::path(WR_TEST_DIR) / "replay";

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "levelNN" for a level index.
inline std::string Name(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d", index + 1);
    return name;
}

// The level index of every recorded report, in order.
inline std::vector<int> Levels() {
    std::vector<int> levels;
    for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
        const std::string file = entry.path().filename().string();
        int number = 0;
        if (entry.path().extension() == ".report" &&
            std::sscanf(file.c_str(), "level%d.report", &number) == 1 && number >= 1)
            levels.push_back(number - 1);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}
} // namespace Recordings
