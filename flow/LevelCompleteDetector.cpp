/*
 * Turns crowd events and the projected position into level progress, win and loss events. Progress
 * is sampled from the frame update, while the outcomes come straight from the group manager's
 * events. Both the sampling and the loss depend on the started flag; the win does not.
 */
#include "flow/LevelCompleteDetector.h"

#include "camera/PlayerCenterOnSplineProvider.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(LevelCompleteDetector) {
    type.Button("TestFail", &LevelCompleteDetector::TestFail)
        .Button("TestComplete", &LevelCompleteDetector::TestComplete)
        .Button("TestProgress", &LevelCompleteDetector::TestProgress);
}

void LevelCompleteDetector::OnCreated() {
    _playerCenterOnSplineProvider = &PlayerCenterOnSplineProvider::Instance();
    _playerGroupManager = &PlayerGroupManager::Instance();
    _allKilledSubscription =
        _playerGroupManager->AllPlayersKilledEvent.Listen(this, &LevelCompleteDetector::OnAllPlayersKilled);
    _finishSubscription =
        _playerGroupManager->PlayersReachFinishEvent.Listen(this, &LevelCompleteDetector::OnLevelComplete);
}

void LevelCompleteDetector::OnFrame() {
    if (GetTime().frameCount % 3 != 0) return; // frames 0, 3, 6, ...
    if (!GetScene().Service<GameFlowEvents>().IsGameStarted()) return;
    LevelProgressUpdateEvent.Raise(_playerCenterOnSplineProvider->ProjectionPercentage());
}

void LevelCompleteDetector::OnLevelComplete() {
    LevelCompletedEvent.Raise();
    // Sent after the win and without checking the flag, so listeners end on exactly 1 even if the
    // last sample was, say, 0.98.
    LevelProgressUpdateEvent.Raise(1.0f);
}

void LevelCompleteDetector::OnAllPlayersKilled() {
    // A crowd wiped out before the start or after the level has ended is not reported as a loss.
    if (GetScene().Service<GameFlowEvents>().IsGameStarted()) LevelFailedEvent.Raise();
}
