/*
 * Turns crowd and game-flow events into vibrations. OnStart subscribes one handler per event, and
 * the handlers ask Allowed before they use the vibration manager. Gate joins and hits are also
 * spaced by their own intervals in unscaled time, so a burst of runners does not become one long
 * buzz.
 */
#include "ui/HapticFeedback.h"

#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "platform/scene/Scene.h"
#include "ui/GameSettings.h"
#include "ui/VibrationManager.h"

WR_REGISTER_COMPONENT(HapticFeedback) {
    type.Field("_joinInterval", &HapticFeedback::_joinInterval)
        .Field("_hitInterval", &HapticFeedback::_hitInterval)
        .Field("_vibrationManager", &HapticFeedback::_vibrationManager);
}

void HapticFeedback::OnStart() {
    _directions = &PlayerDirectionManager::Instance();
    _subscriptions.push_back(_directions->TapEvent.Listen(this, &HapticFeedback::OnTap));
    _creation = &PlayerCreationManager::Instance();
    _subscriptions.push_back(_creation->PlayerAddedEvent.Listen(this, &HapticFeedback::OnPlayerAdded));
    _group = &PlayerGroupManager::Instance();
    _subscriptions.push_back(_group->PlayerLeftEvent.Listen(this, &HapticFeedback::OnPlayerLeft));
    GameFlowEvents& flow = GetScene().Service<GameFlowEvents>();
    _subscriptions.push_back(flow.LevelCompletedEvent.Listen(this, &HapticFeedback::OnWin));
    _subscriptions.push_back(flow.LevelFailEvent.Listen(this, &HapticFeedback::OnLoss));
}

// Reads the switch at every call, so a change counts from the next pulse on.
bool HapticFeedback::Allowed() const {
    return _vibrationManager && GameSettings::IsOn(GetScene(), GameSettings::Vibration);
}

void HapticFeedback::OnTap() {
    if (Allowed()) _vibrationManager->VibrateLight();
}

void HapticFeedback::OnPlayerAdded(glm::vec3, bool byGate) {
    const double now = GetScene().GetTime().unscaledTime;
    // Only a pulse that plays moves `_lastJoin`. With an interval of 0.15, joins at 1.00, 1.10 and
    // 1.16 pulse at the first and the third.
    if (!byGate || !Allowed() || now - _lastJoin < _joinInterval) return;
    _lastJoin = now;
    _vibrationManager->VibrateLight();
}

void HapticFeedback::OnPlayerLeft(glm::vec3, bool struck) {
    const double now = GetScene().GetTime().unscaledTime;
    if (!struck || !Allowed() || now - _lastHit < _hitInterval) return;
    _lastHit = now;
    _vibrationManager->VibrateMedium();
}

void HapticFeedback::OnWin(int32_t) {
    if (Allowed()) StartRoutine(WinPattern());
}

void HapticFeedback::OnLoss(int32_t) {
    if (Allowed()) _vibrationManager->VibrateHeavy();
}

// Relies on OnWin having asked Allowed for the first pulse.
Routine HapticFeedback::WinPattern() {
    _vibrationManager->VibrateLight();
    co_await Wait(0.12f);
    // Asked again because the switch may have been turned off during the wait.
    if (Allowed()) _vibrationManager->VibrateLight();
    co_await Wait(0.12f);
    if (Allowed()) _vibrationManager->VibrateOnPerfect();
}
