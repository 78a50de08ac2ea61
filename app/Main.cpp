#include <CLI/CLI.hpp>
#include <iostream>

#include "app/HeadlessRunner.h"
#include "app/RunOptions.h"
#include "app/WindowRunner.h"

int main(int argc, char** argv) {
    CLI::App app{"Wobble Road: guide a crowd of jelly runners along a winding road."};
    RunOptions options;
    app.add_flag("--headless", options.headless, "run without a window, one fixed step per frame");
    app.add_option("--frames", options.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", options.seconds, "stop after S seconds of game time")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--scene", options.scene, "scene file (default: assets/scene.json)");
    app.add_option("--data-dir", options.dataDir,
                   "folder for saved data (default: $XDG_DATA_HOME/wobble-road)");
    app.add_option("--seed", options.seed, "seed of the random source");
    std::string window;
    app.add_option("--window", window, "window size in pixels, WxH (default 540x960)");
    app.add_option("--screenshot", options.screenshot, "save the last frame as PNG (with --frames N)");
    app.add_flag("--debug-overlay", options.debugOverlay,
                 "start with the debug overlay shown (F3 toggles it)");
    CLI11_PARSE(app, argc, argv);

    if (!window.empty() && !ParseWindowSize(window, options.windowWidth, options.windowHeight)) {
        std::cerr << "wobble-road: --window wants WxH, e.g. 540x960\n";
        return 1;
    }
    if (options.headless) {
        if (!options.screenshot.empty()) {
            std::cerr << "wobble-road: --screenshot needs the window; drop --headless\n";
            return 1;
        }
        return RunHeadless(options);
    }
    if (!options.screenshot.empty() && !options.frames) {
        std::cerr << "wobble-road: --screenshot needs --frames N\n";
        return 1;
    }
    return RunWindowed(options);
}
