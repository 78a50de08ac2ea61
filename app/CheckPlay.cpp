#include "app/CheckPlay.h"

#include <filesystem>
#include <stdlib.h>

#include "app/PlaySession.h"
#include "app/RunReport.h"
#include "camera/PlayerCenterOnSplineProvider.h"
#include "crowd/MarkerArrow.h"
#include "crowd/TapTiming.h"
#include "flow/Level.h"
#include "flow/LevelDataProvider.h"
#include "platform/scene/Scene.h"

namespace {
constexpr double MaxSeconds = 150.0;
constexpr float ArrowReach = 8.0f; // how far beside an arrow the crowd may pass and still reach it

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

RunOptions CheckOptions(const RunOptions& base, const std::string& dataDir) {
    RunOptions options = base;
    options.headless = true;
    options.dataDir = dataDir;
    options.frames.reset();
    options.reportFile.clear();
    options.recordTapsFile.clear();
    options.tapsFile.clear();
    options.presses.clear();
    options.autoplay = false;
    options.tapAtArrows = false;
    return options;
}

// The frames at which the crowd's centre first reaches each marker's arrow, markers in road order.
class ArrowWatch {
public:
    void Observe(Scene& scene) {
        if (_markers.empty()) {
            if (Level* level = scene.FindFirst<Level>())
                _markers = TapTiming::MarkersInRoadOrder(level->GetGameObject(), level->GetSplinePath());
            frames.assign(_markers.size(), -1);
            speeds.assign(_markers.size(), 0.0f);
        }
        if (_next >= _markers.size()) return;
        const auto centre = TapTiming::CrowdCentre(scene);
        const MarkerArrow* arrow = _markers[_next];
        if (!centre || arrow->DistanceAcross(*centre) > ArrowReach) return;
        const float past = arrow->DistancePast(*centre);
        const float previous = _previous;
        _previous = past;
        if (past < 0.0f) return;
        // The state after this frame is what the next frame's input sees.
        speeds[_next] = previous < 0.0f ? past - previous : 0.0f;
        frames[_next++] = scene.GetTime().frameCount;
        _previous = 1.0f;
    }
    std::vector<int64_t> frames;
    std::vector<float> speeds; // road units per frame as the crowd reached each arrow

private:
    std::vector<MarkerArrow*> _markers;
    size_t _next = 0;
    float _previous = 1.0f; // the last distance past the next arrow seen (positive: none seen yet)
};
} // namespace

bool PlayCheck(const RunOptions& base, int level, const CheckInput& input, CheckResult& result) {
    const TempDataDir dir;
    if (dir.Path().empty()) return false;
    RunOptions options = CheckOptions(base, dir.Path());
    options.level = level;
    options.autoplay = input.autoplay || input.tapAtArrows;
    options.tapAtArrows = input.tapAtArrows;
    options.stopAtOutcome = true;
    options.seconds = MaxSeconds;
    options.presses = input.presses;
    if (!input.autoplay && !input.tapAtArrows && options.presses.empty()) options.presses = {"play@10"};
    if (!input.taps.empty()) {
        // Taps go through the same script file format a player's recording uses.
        options.tapsFile = dir.Path() + "/taps.txt";
        std::vector<std::string> lines;
        for (int64_t f : input.taps)
            if (f >= 0) lines.push_back(std::to_string(f));
        if (!WriteTapsFile(options.tapsFile, lines)) return false;
    }
    Scene scene;
    PlaySession session;
    if (!session.Start(scene, options, nullptr)) return false;
    ArrowWatch watch;
    while (!session.ShouldStop(scene)) {
        scene.RunFixedFrame();
        watch.Observe(scene);
    }
    const RunReport& report = scene.Service<RunReport>();
    const auto* progress = scene.FindFirst<PlayerCenterOnSplineProvider>();
    result = {};
    result.outcome = report.Outcome();
    result.seconds = scene.GetTime().time;
    result.frames = scene.GetTime().frameCount;
    result.runnersFinal = report.RunnersFinal();
    result.runnersMax = report.RunnersMax();
    result.progress = progress ? progress->ProjectionPercentage() : 0.0;
    result.arrowFrames = watch.frames;
    result.arrowSpeeds = watch.speeds;
    // The play is over: asking the catalogue for the entry now changes nothing that was measured.
    if (auto* provider = scene.FindFirst<LevelDataProvider>();
        provider && (level < provider->Count() || provider->Generates()))
        result.levelTemplate = provider->GetLevelData(level).levelTemplate.Path();
    for (const std::string& entry : session.Recorded()) {
        if (entry.find('@') != std::string::npos)
            result.presses.push_back(entry);
        else
            result.taps.push_back(std::stoll(entry));
    }
    return true;
}

int CheckCatalogueSize(const RunOptions& base, bool* generates) {
    const TempDataDir dir;
    if (dir.Path().empty()) return -1;
    const RunOptions options = CheckOptions(base, dir.Path());
    Scene scene;
    PlaySession session;
    if (!session.Start(scene, options, nullptr)) return -1;
    const auto* provider = scene.FindFirst<LevelDataProvider>();
    if (generates) *generates = provider && provider->Generates();
    return provider ? provider->Count() : -1;
}
