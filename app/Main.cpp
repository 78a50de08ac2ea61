/*
 * Turns one command line into one action and returns its exit status. Options bind to the fields
 * of a RunOptions and to locals of main, and their checks run while CLI11 parses, so bad values
 * end the program before any work starts. After the parse a subcommand is served first, then the
 * level check, and what remains is a play, headless or windowed. Window sizes and level ranges are
 * only checked as text during the parse and are turned into numbers afterwards. CLI11 keeps
 * references to the bound variables, so each must live until app.parse returns.
 */
#include <CLI/CLI.hpp>
#include <limits>

#include "app/AnalyticsReport.h"
#include "app/BakeTool.h"
#include "app/GenerateTool.h"
#include "app/HeadlessRunner.h"
#include "app/HelpText.h"
#include "app/LevelChecker.h"
#include "app/OptionChecks.h"
#include "app/RunOptions.h"
#include "app/SoundBake.h"
#include "app/UsageError.h"
#include "app/WindowRunner.h"
#include "levelgen/LevelGenerator.h"
#include "platform/analytics/AnalyticsConfig.h"
#ifdef __EMSCRIPTEN__
#include "app/WebRunner.h"
#endif

namespace {
// Runs longer than these are not runs anyone waits for (about 530 years of frames, 31 years of game time).
constexpr int64_t MaxFrames = 1'000'000'000'000;
constexpr double MaxSeconds = 1e9;
} // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // Comes before the parse, so it happens on every web start, even one that ends with the help
    // text or a usage error.
    SynthesiseWebSounds();
#endif
    CLI::App app{"Wobble Road: guide a crowd of jelly runners along a winding road."};
    RunOptions options;
    CLI::Option* headless =
        app.add_flag("--headless", options.headless, "run without a window, one fixed step per frame");
    // The option is kept in a variable because --screenshot refers to it below. The bound field is
    // an optional, so "not given" differs from 0: with --frames 0 PlaySession::ShouldStop is true
    // at the first question.
    CLI::Option* frames = app.add_option("--frames", options.frames, "stop after N frames")
                              ->check(WholeNumberFrom(0, MaxFrames));
    app.add_option("--seconds", options.seconds, "stop after S seconds of game time")
        ->check(NumberFrom(0.0, MaxSeconds));
    app.add_option("--scene", options.scene, "scene file (default: assets/scene.json)");
    app.add_option("--data-dir", options.dataDir,
                   "folder for saved data (default: $XDG_DATA_HOME/wobble-road)");
    app.add_option("--seed", options.seed,
                   "the run's seed: with the level index it starts the level's random sources")
        ->check(UnsignedWholeNumber());
    // Stays text until after the parse. Empty means the option was not given, and the size set in
    // RunOptions then stands.
    std::string window;
    app.add_option("--window", window, "window size in pixels, WxH (default 540x960)")->check(WindowSize());
    // CLI11 itself refuses a screenshot without --frames or together with --headless, so the code
    // that runs the play never receives that combination.
    app.add_option("--screenshot", options.screenshot, "save the last frame as PNG (with --frames N)")
        ->needs(frames)
        ->excludes(headless);
    app.add_flag("--debug-overlay", options.debugOverlay,
                 "start with the debug overlay shown (F3 toggles it)");
    app.add_option("--taps", options.tapsFile,
                   "scripted input: a frame per line (a tap), or NAME@FRAME (a press)")
        ->check(ExistingFile());
    app.add_option("--press", options.presses,
                   "press a screen button at a frame (NAME@FRAME, repeatable; the buttons are below)")
        ->check(Press());
    app.add_option("--report", options.reportFile,
                   "write a JSON line about the run at its end (- for stdout)");
    app.add_option("--record-taps", options.recordTapsFile,
                   "write every touch that began, for --taps replays");
    app.add_flag("--autoplay", options.autoplay, "play automatically, as a good player would");
    // An index, so 0 is valid, unlike the numbers of --levels and --generated, which start at 1.
    // The upper bound keeps the value within the int it is stored in.
    app.add_option("--level", options.level, "play this level index (stored as the level to play next)")
        ->check(WholeNumberFrom(0, std::numeric_limits<int32_t>::max()));
    // The flag is worded as a refusal while RunOptions::storeLevel is positive, so it lands in a
    // local and is inverted after the parse.
    bool noStoreLevel = false;
    app.add_flag("--no-store-level", noStoreLevel,
                 "with --level: play that level without storing it or the levels won after it");
    app.add_flag("--until-outcome", options.stopAtOutcome, "end the run when the level is won or lost");
    app.add_option("--audio-out", options.audioOut,
                   "write what would be heard to a 16-bit WAV file, one frame of samples per frame");
    // CLI11 reads an empty string from a check as acceptance and any other as the error to show,
    // so the lambda turns the bool and message of CheckAnalyticsUrl into that form.
    app.add_option("--analytics-url", options.analyticsUrl,
                   "send analytics events to this http:// or https:// endpoint (with the player's yes)")
        ->check([](const std::string& url) {
            std::string error;
            return CheckAnalyticsUrl(url, error) ? std::string() : error;
        });
    bool checkLevels = false;
    CLI::Option* check =
        app.add_flag("--check-levels", checkLevels, "measure how fair every level is to tap, and report");
    // At most one of these two is filled, because --generated excludes --levels. Both need
    // --check-levels, so neither can be given and then silently ignored.
    std::string checkRange, generatedRange;
    CLI::Option* levels =
        app.add_option("--levels", checkRange, "with --check-levels: only these level numbers (A-B, from 1)")
            ->check(LevelRange())
            ->needs(check);
    app.add_option("--generated", generatedRange,
                   "with --check-levels: these generated level numbers (A-B, after the hand-made ones)")
        ->check(LevelRange())
        ->needs(check)
        ->excludes(levels);

    // Subcommands are optional: a command line without one falls through to the level check or a
    // play.
    CLI::App* bake =
        app.add_subcommand("bake", "join the roads and scatter the decorations of level sources");
    std::vector<std::string> bakeSources;
    bake->add_option("sources", bakeSources, "level sources (default: every assets/levels/src/*.json)");
    std::string arrowsReport;
    bake->add_option("--arrows", arrowsReport,
                     "first place the arrows from a --check-levels --report file, then bake what changed")
        ->check(ExistingFile());
    CLI::App* bakeSounds = app.add_subcommand("bake-sounds", "synthesise the game's sounds into WAV files");
    std::string soundDir;
    bakeSounds->add_option("dir", soundDir, "where to write them (default: assets/sounds/)");
    CLI::App* report = app.add_subcommand(
        "analytics-report",
        "print the level funnel and returns of analytics outboxes or an endpoint's NDJSON");
    std::vector<std::string> reportFiles;
    report->add_option("files", reportFiles, "outbox.jsonl or NDJSON files")
        ->required()
        ->check(ExistingFile());
    std::string reportFormat = "table";
    report->add_option("--format", reportFormat, "table (default) or json")->check(OneOf({"table", "json"}));
    CLI::App* generate = app.add_subcommand("generate", "write the generated level of a level number");
    int generateNumber = LevelGen::FirstGeneratedNumber;
    // Separate from the run's --seed. "--seed 7 generate 60" sets options.seed, while "generate 60
    // --seed 7" sets this one, and only this one reaches RunGenerate.
    uint64_t generateSeed = LevelGen::GameSeed;
    std::string generateOut;
    generate->add_option("number", generateNumber, "level number (from 1)")
        ->required()
        ->check(WholeNumberFrom(1, std::numeric_limits<int32_t>::max()));
    generate->add_option("--seed", generateSeed, "seed (default: the game's)")->check(UnsignedWholeNumber());
    generate->add_option("--out", generateOut, "file to write (default: standard output)");
    // The list of button names is shown only in the main help, since scripted presses belong to
    // plays; the subcommands show just the exit statuses.
    app.footer(PressHelp() + "\n" + ExitStatusHelp());
    for (CLI::App* command : {bake, bakeSounds, report, generate})
        command->footer(ExitStatusHelp());
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help, which is not an error, so the status is worked out from
        // the exception instead of being a fixed failure code.
        return ExitAfterParse(app, e);
    }

    options.storeLevel = !noStoreLevel;
    if (bake->parsed()) return RunBake(bakeSources, arrowsReport);
    if (bakeSounds->parsed()) return RunSoundBake(soundDir);
    if (report->parsed()) return RunAnalyticsReport(reportFiles, reportFormat);
    if (generate->parsed()) return RunGenerate(generateNumber, generateSeed, generateOut);
    // Both were checked as the command line was read.
    if (!checkRange.empty() || !generatedRange.empty()) {
        // The two texts exclude each other, so the non-empty one is the range asked for. For
        // "--generated 3-9" this gives checkFirst 3, checkLast 9 and checkGenerated true. With
        // neither option the block is skipped and both bounds stay 0.
        ParseLevelRange(generatedRange.empty() ? checkRange : generatedRange, options.checkFirst,
                        options.checkLast);
        options.checkGenerated = !generatedRange.empty();
    }
    // Decided before the window size and --headless are looked at, so neither changes which path a
    // level check takes.
    if (checkLevels) return RunLevelCheck(options);

    // The return value can be ignored because the WindowSize check has already run the same parser
    // on the same text.
    if (!window.empty()) ParseWindowSize(window, options.windowWidth, options.windowHeight);
    if (options.headless) {
#ifdef __EMSCRIPTEN__
        return RunWebHeadless(options);
#else
        return RunHeadless(options);
#endif
    }
    return RunWindowed(options);
}
