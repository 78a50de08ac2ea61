#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/RunOptions.h"

// One headless play of one level for the level checker, in a fresh data folder, until it is won or lost.
struct CheckInput {
    bool autoplay = false;
    bool tapAtArrows = false;         // tap when the crowd's centre reaches each marker's arrow
    std::vector<int64_t> taps;        // frames of taps on the game
    std::vector<std::string> presses; // NAME@FRAME
};

struct CheckResult {
    std::string outcome; // "won", "lost" or "running"
    double seconds = 0.0;
    int64_t frames = 0;
    int runnersFinal = 0;
    int runnersMax = 0;
    double progress = 0.0;
    std::vector<int64_t> taps;        // frames of the taps on the game that began
    std::vector<std::string> presses; // the screen buttons pressed, NAME@FRAME
    std::vector<int64_t> arrowFrames; // per marker in road order: the frame its arrow was reached (-1: never)
    std::vector<float> arrowSpeeds;   // road units per frame as the crowd reached each arrow
    std::string levelTemplate;        // the asset path of the level played
    bool Won() const { return outcome == "won"; }
};

// False when the scene cannot be loaded.
bool PlayCheck(const RunOptions& base, int level, const CheckInput& input, CheckResult& result);
// The number of catalogue entries, or -1; whether levels past them are generated.
int CheckCatalogueSize(const RunOptions& base, bool* generates = nullptr);
