#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/PlaySession.h"
#include "app/RunOptions.h"
#include "app/RunReport.h"
#include "camera/PlayerCenterOnSplineProvider.h"
#include "crowd/Player.h"
#include "crowd/PlayerGroupManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "meta/Rewards.h"
#include "platform/scene/Scene.h"

namespace {

namespace fs = std::filesystem;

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

std::ostream& operator<<(std::ostream& out, const LevelPlay& p) {
    return out << "{index " << p.index << ", " << p.outcome << ", runners " << p.runnersMax << "/"
               << p.runnersFinal << ", progress " << p.progress << ", " << p.framesRunning
               << " frames running, coins " << p.coinsEarned << "}";
}

// Autoplays from `level` on, one level after another in one scene, until `count` levels have ended.
class Session {
public:
    Session(int level, bool goOn)
        : _dir(fs::temp_directory_path() / ("wr-alone-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(level) + (goOn ? "s" : "a"))) {
        fs::remove_all(_dir);
        RunOptions options;
        options.headless = true;
        options.autoplay = true;
        options.stopAtOutcome = !goOn;
        options.level = level;
        options.dataDir = _dir.string();
        options.scene = std::string(WR_ASSET_DIR) + "/scene.json";
        _started = _session.Start(_scene, options, nullptr);
    }
    ~Session() { fs::remove_all(_dir); }

    std::vector<LevelPlay> Play(size_t count) {
        std::vector<LevelPlay> plays;
        if (!_started) return plays;
        constexpr int64_t MaxFrames = 60 * 120;
        std::optional<int64_t> runningSince;
        int64_t coinsBefore = 0;
        bool ended = false;
        for (int64_t frame = 0; plays.size() < count && frame < MaxFrames * static_cast<int64_t>(count);
             ++frame) {
            _scene.RunFixedFrame();
            if (!_listening) {
                if (auto* game = _scene.FindFirst<GameManager>()) {
                    _running = game->StartRunningEvent.Listen(
                        Delegate<>::Lambda([this] { _startedAt = _scene.GetTime().frameCount; }));
                    _listening = true;
                }
            }
            const RunReport& report = _scene.Service<RunReport>();
            if (_startedAt && !runningSince) {
                runningSince = *_startedAt;
                if (const auto* rewards = _scene.FindService<Rewards>())
                    coinsBefore = rewards->EarnedThisRun();
            }
            if (!report.Ended()) {
                ended = false;
                continue;
            }
            if (ended || !runningSince) continue;
            ended = true;
            LevelPlay play;
            play.index = _scene.FindFirst<LevelManager>()->CurrentLevelIndex();
            play.outcome = report.Outcome();
            play.runnersMax = report.RunnersMax();
            play.runnersFinal = report.RunnersFinal();
            play.progress = _scene.FindFirst<PlayerCenterOnSplineProvider>()->ProjectionPercentage();
            play.framesRunning = _scene.GetTime().frameCount - *runningSince;
            if (const auto* rewards = _scene.FindService<Rewards>())
                play.coinsEarned = rewards->EarnedThisRun() - coinsBefore;
            plays.push_back(play);
            runningSince.reset();
            _startedAt.reset();
        }
        return plays;
    }

private:
    fs::path _dir;
    Scene _scene;
    PlaySession _session;
    bool _started = false;
    Subscription _running;
    bool _listening = false;
    std::optional<int64_t> _startedAt;
};

} // namespace

// A level played after others in one session plays as it does from a fresh start: what was played
// before leaves nothing that changes its play.
TEST(LevelAlone, ALevelAfterOthersInOneSessionPlaysAsFromAFreshStart) {
    constexpr int First = 0, Count = 24;
    Session session(First, true);
    const std::vector<LevelPlay> inSession = session.Play(Count);
    ASSERT_EQ(inSession.size(), static_cast<size_t>(Count));
    for (const LevelPlay& play : inSession) {
        Session alone(play.index, false);
        const std::vector<LevelPlay> fresh = alone.Play(1);
        ASSERT_EQ(fresh.size(), 1u) << "level " << play.index;
        EXPECT_EQ(fresh[0], play) << "level " << play.index;
    }
}
