#pragma once
#include <cstdint>
#include <string>

#include "core/Event.h"
#include "platform/scene/SceneService.h"

// Watches a play: the outcome of the level, the crowd's size and the progress, for the report a run
// prints when it ends.
class RunReport : public SceneService {
public:
    explicit RunReport(Scene& scene) : SceneService(scene) {}

    void OnEndOfFrame() override;

    const std::string& Outcome() const { return _outcome; } // "won", "lost" or "running"
    bool Ended() const { return _outcome != "running"; }
    int RunnersMax() const { return _runnersMax; }
    int RunnersFinal() const { return _runnersFinal; }
    // One JSON object on one line.
    std::string ToJson() const;

private:
    void OnWon(int32_t) { _outcome = "won"; }
    void OnLost(int32_t) { _outcome = "lost"; }
    // A level built anew (next, replay, restart): the report now describes that one.
    void OnLevelLoaded(int32_t) {
        _outcome = "running";
        _runnersMax = 0;
    }

    std::string _outcome = "running";
    bool _subscribed = false;
    Subscription _wonSubscription, _lostSubscription, _loadedSubscription;
    int _runnersMax = 0;
    int _runnersFinal = 0;
};
