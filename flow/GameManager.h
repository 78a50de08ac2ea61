#pragma once
#include <cstdint>
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"

class GameFlowEvents;
class LevelManager;
class UIController;

// The game-flow controller: turns button presses and level outcomes into the started flag and the
// five game-flow events (`GameFlowEvents`, which only it raises), with short delays between an outcome
// and the next screen.
class GameManager : public Singleton<GameManager> {
    WR_COMPONENT(GameManager)

    void OnStart() override;

private:
    GameFlowEvents& Events();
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
};
