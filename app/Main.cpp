#include <CLI/CLI.hpp>
#include <iostream>

#include "app/BakeTool.h"
#include "app/HeadlessRunner.h"
#include "app/LevelChecker.h"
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
    app.add_option("--taps", options.tapsFile,
                   "scripted input: a frame per line (a tap), or NAME@FRAME (a press)");
    app.add_option("--press", options.presses,
                   "press a screen button at a frame: play, next, replay, restart, "
                   "tap-to-start (NAME@FRAME, repeatable)");
    app.add_option("--report", options.reportFile,
                   "write a JSON line about the run at its end (- for stdout)");
    app.add_option("--record-taps", options.recordTapsFile,
                   "write every touch that began, for --taps replays");
    app.add_flag("--autoplay", options.autoplay, "play automatically, as a good player would");
    app.add_option("--level", options.level, "play this level index (stored as the level to play next)")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--until-outcome", options.stopAtOutcome, "end the run when the level is won or lost");
    bool checkLevels = false;
    app.add_flag("--check-levels", checkLevels,
                 "play every level with autoplay and without taps, and report");

    CLI::App* bake =
        app.add_subcommand("bake", "join the roads and scatter the decorations of level sources");
    std::vector<std::string> bakeSources;
    bake->add_option("sources", bakeSources, "level sources (default: every assets/levels/src/*.json)");
    std::string arrowsReport;
    bake->add_option("--arrows", arrowsReport,
                     "first place the arrows from a --check-levels --report file, then bake what changed");
    CLI11_PARSE(app, argc, argv);

    if (bake->parsed()) return RunBake(bakeSources, arrowsReport);
    if (checkLevels) return RunLevelCheck(options);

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
