#include "ui/HapticFeedback.h"

#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "flow/GameManager.h"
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
    _directions->TapEvent.Subscribe(this, &HapticFeedback::OnTap);
    _creation = &PlayerCreationManager::Instance();
    _creation->PlayerAddedEvent.Subscribe(this, &HapticFeedback::OnPlayerAdded);
    _group = &PlayerGroupManager::Instance();
    _group->PlayerLeftEvent.Subscribe(this, &HapticFeedback::OnPlayerLeft);
    _gameManager = &GameManager::Instance();
    _gameManager->LevelCompletedEvent.Subscribe(this, &HapticFeedback::OnWin);
    _gameManager->LevelFailEvent.Subscribe(this, &HapticFeedback::OnLoss);
}

void HapticFeedback::OnDestroyed() {
    if (auto* d = _directions.Get()) d->TapEvent.Unsubscribe(this, &HapticFeedback::OnTap);
    if (auto* c = _creation.Get()) c->PlayerAddedEvent.Unsubscribe(this, &HapticFeedback::OnPlayerAdded);
    if (auto* g = _group.Get()) g->PlayerLeftEvent.Unsubscribe(this, &HapticFeedback::OnPlayerLeft);
    if (auto* m = _gameManager.Get()) {
        m->LevelCompletedEvent.Unsubscribe(this, &HapticFeedback::OnWin);
        m->LevelFailEvent.Unsubscribe(this, &HapticFeedback::OnLoss);
    }
}

bool HapticFeedback::Allowed() const {
    return _vibrationManager && GameSettings::IsOn(GameSettings::Vibration);
}

void HapticFeedback::OnTap() {
    if (Allowed()) _vibrationManager->VibrateLight();
}

void HapticFeedback::OnPlayerAdded(glm::vec3, bool byGate) {
    const double now = GetScene().GetTime().unscaledTime;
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

Routine HapticFeedback::WinPattern() {
    _vibrationManager->VibrateLight();
    co_await Wait(0.12f);
    if (Allowed()) _vibrationManager->VibrateLight();
    co_await Wait(0.12f);
    if (Allowed()) _vibrationManager->VibrateOnPerfect();
}
