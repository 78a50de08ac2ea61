/*
 * Links the screens, the level manager and the game-flow events. Presses and level outcomes arrive
 * through subscriptions; the handlers change the started flag, update the screens and raise the
 * matching event. A replay or a next level loads at once but counts as started only after a delay,
 * and the crowd then waits for the tap to start running.
 */
#include "flow/GameManager.h"

#include "events/GameFlowEvents.h"
#include "flow/LevelManager.h"
#include "platform/scene/Scene.h"
#include "ui/UIController.h"

WR_REGISTER_COMPONENT(GameManager) {
    type.Field("_uiController", &GameManager::_uiController)
        .Field("_levelManager", &GameManager::_levelManager)
        // With neither it drives no flow (the crowd and camera test scenes hold one so); with one alone,
        // the first press or outcome would reach for the other.
        .Check([](const GameManager& m) -> std::string {
            // Negation turns each reference into a bool, so the two differ exactly when one alone
            // is set.
            if (!m._uiController != !m._levelManager)
                return "_uiController and _levelManager are set together or not at all";
            return "";
        });
}

void GameManager::OnStart() {
    GetScene().GetTime().targetFrameRate = 60;
    if (UIController* ui = _uiController.Get()) {
        _subscriptions.push_back(ui->PlayBtnClickedEvent.Listen(this, &GameManager::OnPlay));
        _subscriptions.push_back(ui->NextLevelBtnClickedEvent.Listen(this, &GameManager::OnLoadNextLevel));
        _subscriptions.push_back(ui->ReplaBtnClickedEvent.Listen(this, &GameManager::OnReplay));
        _subscriptions.push_back(ui->TapToStartEvent.Listen(this, &GameManager::DispatchStartRunningEvent));
    }
    if (LevelManager* levels = _levelManager.Get()) {
        _subscriptions.push_back(
            levels->LevelProgressUpdateEvent.Listen(this, &GameManager::OnLevelProgressUpdate));
        _subscriptions.push_back(levels->LevelUpEvent.Listen(this, &GameManager::OnLevelUp));
        _subscriptions.push_back(levels->LevelFailedEvent.Listen(this, &GameManager::OnGameOver));
        // Loaded after the subscriptions above, so anything the level manager raises during the
        // load is heard.
        levels->LoadCurrentLevel();
    }
}

GameFlowEvents& GameManager::Events() {
    return GetScene().Service<GameFlowEvents>();
}

void GameManager::OnPlay() {
    // Raised before the started flag is set, so its handlers still see the game as not started.
    Events().StartRunningEvent.Raise();
    OnGameStart();
}

void GameManager::DispatchStartRunningEvent() {
    Events().StartRunningEvent.Raise();
}

void GameManager::OnGameStart() {
    // Set before the start event, so its handlers already see a level in play.
    Events()._isGameStarted = true;
    _uiController->UpdateCurrentLevelText(_levelManager->GetCurrentLevel());
    Events().LevelStartEvent.Raise(_levelManager->CurrentLevelIndex());
}

void GameManager::OnLevelProgressUpdate(float completeRatio) {
    _uiController->OnProgressUpdated(completeRatio);
    Events().LevelProgressUpdateEvent.Raise(completeRatio);
}

// The argument is not used: the event carries the index the level manager holds when it is raised.
// The flag is cleared first, so a loss reported after the win is ignored by OnGameOver.
void GameManager::OnLevelUp(int32_t) {
    Events()._isGameStarted = false;
    _uiController->ShowLevelUp();
    Events().LevelCompletedEvent.Raise(_levelManager->CurrentLevelIndex());
}

void GameManager::OnGameOver() {
    GameFlowEvents& events = Events();
    // Lets a level be lost only once, and not after it has been won or before it has started.
    if (!events._isGameStarted) return;
    events._isGameStarted = false;
    events.LevelFailEvent.Raise(_levelManager->CurrentLevelIndex());
    StartRoutine(DelayedRestart());
}

void GameManager::OnReplay() {
    // Raised before the load, while the level manager still has the old level in place.
    Events().LevelRestartEvent.Raise(_levelManager->CurrentLevelIndex());
    _levelManager->LoadCurrentLevel();
    StartLevelAfterDelay();
}

void GameManager::OnLoadNextLevel() {
    _levelManager->LoadNextLevel();
    StartLevelAfterDelay();
}

void GameManager::StartLevelAfterDelay() {
    // Only the level loaded last starts: a start or a game-over screen still pending belongs to a level
    // that is gone.
    StopAllRoutines();
    StartRoutine(DelayedStartGame());
}

Routine GameManager::DelayedRestart() {
    co_await Wait(0.1f);
    _uiController->ShowGameOver();
}

Routine GameManager::DelayedStartGame() {
    co_await Wait(1.0f);
    // This path shows the tap button and marks the level as started, but does not start the crowd;
    // DispatchStartRunningEvent does that on the tap.
    _uiController->ShowTapToStartButton(true);
    OnGameStart();
}
