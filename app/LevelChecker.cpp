#include "app/LevelChecker.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include "app/PlaySession.h"
#include "app/RunReport.h"
#include "flow/LevelDataProvider.h"
#include "platform/scene/Scene.h"

namespace {
constexpr double MaxSeconds = 150.0;

// A fresh data folder for one play, removed afterwards, so checks never touch the player's progress.
class TempDataDir {
public:
    TempDataDir() {
        char dir[] = "/tmp/wobble-road-check-XXXXXX";
        if (mkdtemp(dir)) _path = dir;
    }
    ~TempDataDir() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

struct Result {
    std::string outcome;
    double seconds = 0.0;
    int runnersFinal = 0;
    int runnersMax = 0;
};

// One headless play of one level until it is won or lost.
bool Play(const RunOptions& base, int level, bool autoplay, Result& result) {
    const TempDataDir dir;
    if (dir.Path().empty()) return false;
    RunOptions options = base;
    options.headless = true;
    options.dataDir = dir.Path();
    options.level = level;
    options.autoplay = autoplay;
    options.stopAtOutcome = true;
    options.seconds = MaxSeconds;
    options.frames.reset();
    options.reportFile.clear();
    options.recordTapsFile.clear();
    options.tapsFile.clear();
    options.presses = autoplay ? std::vector<std::string>{} : std::vector<std::string>{"play@10"};
    Scene scene;
    PlaySession session;
    if (!session.Start(scene, options, nullptr)) return false;
    while (!session.ShouldStop(scene))
        scene.RunFixedFrame();
    const RunReport& report = scene.Service<RunReport>();
    result = {report.Outcome(), scene.GetTime().time, report.RunnersFinal(), report.RunnersMax()};
    return true;
}

int CatalogueSize(const RunOptions& base) {
    const TempDataDir dir;
    if (dir.Path().empty()) return -1;
    RunOptions options = base;
    options.dataDir = dir.Path();
    Scene scene;
    PlaySession session;
    if (!session.Start(scene, options, nullptr)) return -1;
    const auto* provider = scene.FindFirst<LevelDataProvider>();
    return provider ? provider->Count() : -1;
}
} // namespace

int RunLevelCheck(const RunOptions& options) {
    const int count = CatalogueSize(options);
    if (count <= 0) {
        std::cerr << "wobble-road: no level catalogue to check\n";
        return 2;
    }
    std::vector<std::pair<Result, Result>> results;
    bool good = true;
    for (int i = 0; i < count; ++i) {
        Result played, idle;
        if (!Play(options, i, true, played) || !Play(options, i, false, idle)) return 2;
        const bool fine = played.outcome == "won" && idle.outcome != "won";
        good &= fine;
        std::printf("level %2d/%d: autoplay %s in %.1f s with %d runners, without taps %s%s\n", i + 1, count,
                    played.outcome.c_str(), played.seconds, played.runnersFinal, idle.outcome.c_str(),
                    fine ? "" : "  <-- FAILS");
        std::fflush(stdout);
        results.emplace_back(played, idle);
    }
    std::printf("\n%-6s %-9s %-12s %-8s %-8s %-8s\n", "level", "autoplay", "without taps", "seconds",
                "finish", "most");
    for (int i = 0; i < count; ++i) {
        const auto& [played, idle] = results[static_cast<size_t>(i)];
        std::printf("%-6d %-9s %-12s %-8.1f %-8d %-8d\n", i + 1, played.outcome.c_str(), idle.outcome.c_str(),
                    played.seconds, played.runnersFinal, played.runnersMax);
    }
    std::printf("\n%s\n",
                good ? "every level is won by autoplay and lost without taps" : "some levels fail the check");
    return good ? 0 : 1;
}
