#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/PlaySession.h"
#include "app/RunOptions.h"
#include "app/RunReport.h"
#include "camera/PlayerCenterOnSplineProvider.h"
#include "events/GameFlowEvents.h"
#include "flow/LevelManager.h"
#include "meta/Rewards.h"
#include "platform/data/Prefab.h"
#include "platform/scene/Scene.h"
#include <nlohmann/json.hpp>

// What one level's play came to, counted from the moment its crowd started running.
struct LevelPlay {
    int index = -1;
    std::string outcome;
    int runnersMax = 0;
    int runnersFinal = 0;
    double progress = 0.0;
    int64_t framesRunning = 0;
    int64_t coinsEarned = 0;
    bool operator==(const LevelPlay&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LevelPlay& p) {
    return out << "{index " << p.index << ", " << p.outcome << ", runners " << p.runnersMax << "/"
               << p.runnersFinal << ", progress " << p.progress << ", " << p.framesRunning
               << " frames running, coins " << p.coinsEarned << "}";
}

// A headless game in this process, as `wobble-road --headless` runs it, in a data folder of its own. With
// autoplay and `goOn` it plays one level after another in the one scene.
class AutoplaySession {
public:
    explicit AutoplaySession(int level, bool goOn = false, std::string tapsFile = "",
                             const std::filesystem::path& assets = WR_ASSET_DIR)
        : _dir(std::filesystem::temp_directory_path() /
               ("wr-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(_count++))) {
        std::filesystem::remove_all(_dir);
        RunOptions options;
        options.headless = true;
        options.autoplay = tapsFile.empty();
        options.tapsFile = std::move(tapsFile);
        options.stopAtOutcome = !goOn;
        options.level = level;
        options.dataDir = _dir.string();
        options.scene = (assets / "scene.json").string();
        Assets::SetRoot(_scene, assets);
        _started = _session.Start(_scene, options, nullptr);
    }
    ~AutoplaySession() { std::filesystem::remove_all(_dir); }

    bool Started() const { return _started; }
    Scene& GetScene() { return _scene; }

    // One frame; `eachFrame` runs after it.
    void Step() {
        _scene.RunFixedFrame();
        if (!_listening)
            if (auto* game = _scene.FindService<GameFlowEvents>()) {
                _running = game->StartRunningEvent.Listen(
                    Delegate<>::Lambda([this] { _startedAt = _scene.GetTime().frameCount; }));
                _listening = true;
            }
        if (eachFrame) eachFrame(_scene);
    }

    // Until the run would stop (the outcome, without `goOn`); the report as the game prints it, without
    // the coins, which are the rewards' business.
    std::string RunToEnd(int64_t maxFrames = 60 * 120) {
        for (int64_t f = 0; _started && f < maxFrames && !_session.ShouldStop(_scene); ++f)
            Step();
        auto report = nlohmann::json::parse(_scene.Service<RunReport>().ToJson());
        report.erase("coins");
        report.erase("coins_earned");
        return report.dump() + "\n";
    }

    // The next `count` levels played, each read at its outcome.
    std::vector<LevelPlay> Play(size_t count, int64_t maxFramesPerLevel = 60 * 120) {
        std::vector<LevelPlay> plays;
        int64_t runningSince = -1; // the frame the level began running, -1 before
        int64_t coinsBefore = 0;
        bool ended = false;
        for (int64_t f = 0;
             _started && plays.size() < count && f < maxFramesPerLevel * static_cast<int64_t>(count); ++f) {
            Step();
            const RunReport& report = _scene.Service<RunReport>();
            if (_startedAt && runningSince < 0) {
                runningSince = *_startedAt;
                if (const auto* rewards = _scene.FindService<Rewards>())
                    coinsBefore = rewards->EarnedThisRun();
            }
            if (!report.Ended()) {
                ended = false;
                continue;
            }
            if (ended || runningSince < 0) continue;
            ended = true;
            LevelPlay play;
            play.index = _scene.FindFirst<LevelManager>()->CurrentLevelIndex();
            play.outcome = report.Outcome();
            play.runnersMax = report.RunnersMax();
            play.runnersFinal = report.RunnersFinal();
            play.progress = _scene.FindFirst<PlayerCenterOnSplineProvider>()->ProjectionPercentage();
            play.framesRunning = _scene.GetTime().frameCount - runningSince;
            if (const auto* rewards = _scene.FindService<Rewards>())
                play.coinsEarned = rewards->EarnedThisRun() - coinsBefore;
            plays.push_back(play);
            runningSince = -1;
            _startedAt.reset();
        }
        return plays;
    }

    std::function<void(Scene&)> eachFrame;

private:
    static inline int _count = 0;
    std::filesystem::path _dir;
    Scene _scene;
    PlaySession _session;
    bool _started = false;
    Subscription _running;
    bool _listening = false;
    std::optional<int64_t> _startedAt;
};
