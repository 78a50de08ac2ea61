#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    bool debugOverlay = false;        // start with the debug overlay shown (F3 toggles it)
    std::string screenshot;           // PNG of the last frame, written when the run ends after --frames
    std::string tapsFile;             // scripted taps and presses
    std::vector<std::string> presses; // NAME@FRAME
    std::string reportFile;           // JSON line at the end ("-" for standard output)
    std::string recordTapsFile;
    bool autoplay = false;
    bool tapAtArrows = false;   // the autoplayer taps when the crowd reaches each arrow (level checker)
    std::optional<int> level;   // level index to play (stored as the next level to play)
    bool storeLevel = true;     // false: play `level` without storing it or the levels after it
    bool stopAtOutcome = false; // end the run when the level is won or lost
    std::string audioOut;       // WAV file of what would be heard, in game time
    std::string analyticsUrl;   // where analytics events go (over assets/analytics.json's URL)
    int checkFirst = 0;         // --check-levels over these level numbers only (0: the whole catalogue)
    int checkLast = 0;
    bool checkGenerated = false; // the range must lie past the hand-made levels
};
