#pragma once
#include "core/Event.h"
#include "platform/data/Reflection.h"

class PlayerGroupManager;
class PlayerCenterOnSplineProvider;

// Samples the crowd's progress every third frame while a level is played, and reports its win and loss.
class LevelCompleteDetector : public Component {
    WR_COMPONENT(LevelCompleteDetector)

    Event<float> LevelProgressUpdateEvent;
    Event<> LevelCompletedEvent;
    Event<> LevelFailedEvent;

    void OnLevelComplete();
    void Reset() {}
    void TestFail() { LevelFailedEvent.Raise(); }
    void TestComplete() { LevelCompletedEvent.Raise(); }
    void TestProgress() { LevelProgressUpdateEvent.Raise(0.5f); }

    void OnCreated() override;
    void OnFrame() override;

private:
    void OnAllPlayersKilled();

    Ref<PlayerGroupManager> _playerGroupManager;
    Ref<PlayerCenterOnSplineProvider> _playerCenterOnSplineProvider;
    Subscription _allKilledSubscription, _finishSubscription;
};
