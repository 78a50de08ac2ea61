/*
 * Gathers the result of a play from two directions and prints it as JSON. Event handlers set the
 * outcome, and the end of each frame samples the crowd's size. ToJson adds values read from the
 * scene at the moment it is called, so the scene must still be alive then.
 */
#include "app/RunReport.h"

#include <nlohmann/json.hpp>

#include "camera/PlayerCenterOnSplineProvider.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "meta/Rewards.h"
#include "platform/scene/Scene.h"

void RunReport::OnEndOfFrame() {
    Scene& scene = GetScene();
    // Repeated each frame until a GameManager is found, because PlaySession creates this service
    // before the scene is loaded. The flag keeps the handlers from being attached twice.
    if (!_subscribed) {
        if (scene.FindFirst<GameManager>()) {
            GameFlowEvents& flow = scene.Service<GameFlowEvents>();
            _wonSubscription = flow.LevelCompletedEvent.Listen(this, &RunReport::OnWon);
            _lostSubscription = flow.LevelFailEvent.Listen(this, &RunReport::OnLost);
            if (auto* levels = scene.FindFirst<LevelManager>())
                _loadedSubscription = levels->LevelLoadedEvent.Listen(this, &RunReport::OnLevelLoaded);
            _subscribed = true;
        }
    }
    // With no group in the scene the last count stays. Sizes of 12, 30 and 7 over three frames
    // leave a maximum of 30 and a final count of 7.
    if (auto* group = scene.FindFirst<PlayerGroupManager>()) {
        _runnersFinal = static_cast<int>(group->CurrentPlayers().size());
        if (_runnersFinal > _runnersMax) _runnersMax = _runnersFinal;
    }
}

std::string RunReport::ToJson() const {
    const Scene& scene = GetScene();
    nlohmann::json j;
    // Either lookup may give null, in which case the fields below fall back to 0.
    const auto* levels = scene.FindFirst<LevelManager>();
    const auto* progress = scene.FindFirst<PlayerCenterOnSplineProvider>();
    j["level_index"] = levels ? levels->CurrentLevelIndex() : 0;
    j["catalogue_entry"] = levels ? levels->CurrentCatalogueEntry() : 0;
    j["outcome"] = _outcome;
    j["frames"] = scene.GetTime().frameCount;
    // Rounds to milliseconds, so 12.34567 is written as 12.346; progress keeps four decimals in
    // the same way.
    j["seconds"] = std::round(scene.GetTime().time * 1000.0) / 1000.0;
    j["runners_max"] = _runnersMax;
    j["runners_final"] = _runnersFinal;
    j["progress"] = progress ? std::round(progress->ProjectionPercentage() * 10000.0) / 10000.0 : 0.0;
    const auto* rewards = scene.FindService<Rewards>();
    j["coins"] = rewards ? rewards->Coins() : 0;
    j["coins_earned"] = rewards ? rewards->EarnedThisRun() : 0;
    return j.dump();
}
