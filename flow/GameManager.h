#pragma once
#include <cstdint>
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"

class LevelManager;
class UIController;

// The game-flow controller: turns button presses and level outcomes into the started flag and the
// five game-flow events, with short delays between an outcome and the next screen.
class GameManager : public Singleton<GameManager> {
    WR_COMPONENT(GameManager)

    Event<> StartRunningEvent;
    Event<int32_t> LevelStartEvent;
    Event<int32_t> LevelFailEvent;
    Event<int32_t> LevelRestartEvent;
    Event<int32_t> LevelCompletedEvent;

    bool IsGameStarted() const { return _isGameStarted; }

    void OnStart() override;

private:
    void OnPlay();
    void OnGameStart();
    void DispatchStartRunningEvent();
    void OnLevelProgressUpdate(float completeRatio);
    void OnLevelUp(int32_t nextLevelIndex);
    void OnGameOver();
    void OnReplay();
    void OnLoadNextLevel();
    void StartLevelAfterDelay();
    Routine DelayedRestart();
    Routine DelayedStartGame();

    Ref<UIController> _uiController;
    Ref<LevelManager> _levelManager;
    std::vector<Subscription> _subscriptions; // to the UI's and the levels' events
    bool _isGameStarted = false;
};
