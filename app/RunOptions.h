#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the command line asked for.
struct RunOptions {
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;           // of game time
    std::string scene = "assets/scene.json"; // an existing file, else a path under the assets folder
    std::string dataDir;
    uint64_t seed = 1;
    int windowWidth = 540; // windowed runs
    int windowHeight = 960;
    bool debugOverlay = false; // start with the debug overlay shown (F3 toggles it)
    std::string screenshot;    // PNG of the last frame, written when the run ends after --frames
};
