#include <CLI/CLI.hpp>
#include <iostream>

#include "app/HeadlessRunner.h"
#include "app/RunOptions.h"

int main(int argc, char** argv) {
    CLI::App app{"Wobble Road: guide a crowd of jelly runners along a winding road."};
    RunOptions options;
    app.add_flag("--headless", options.headless, "run without a window, one fixed step per frame");
    app.add_option("--frames", options.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", options.seconds, "stop after S seconds of game time")->check(CLI::NonNegativeNumber);
    app.add_option("--scene", options.scene, "scene file (default: assets/scene.json)");
    app.add_option("--data-dir", options.dataDir, "folder for saved data (default: $XDG_DATA_HOME/wobble-road)");
    app.add_option("--seed", options.seed, "seed of the random source");
    CLI11_PARSE(app, argc, argv);

    if (options.headless) return RunHeadless(options);
    std::cerr << "wobble-road: the windowed game is not built yet; use --headless\n";
    return 1;
}
