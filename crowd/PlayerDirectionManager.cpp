/*
 * Turns taps into turn orders through one flag: an accepted marker stores its data and clears
 * _isPreviousDirectionUsed, and the next tap sets it and raises TapEvent, leaving the data for
 * listeners to read.
 */
#include "crowd/PlayerDirectionManager.h"

#include "crowd/ChangeDirectionInfoProvider.h"

WR_REGISTER_COMPONENT(PlayerDirectionManager) {
    type.Field("_mouseInputController", &PlayerDirectionManager::_mouseInputController);
}

void PlayerDirectionManager::OnCreated() {
    if (auto* input = _mouseInputController.Get())
        _tapSubscription = input->MouseTapEvent.Listen(this, &PlayerDirectionManager::OnMouseTap);
    Reset();
}

void PlayerDirectionManager::OnChangeDirectionDetected(Component& other) {
    if (!_isPreviousDirectionUsed) return; // a marker is still pending: this one stays enabled
    auto* provider = other.GetComponent<ChangeDirectionInfoProvider>();
    if (!provider) return;
    provider->DisableCollider();
    _changeDirectionData = provider->GetChangeDirectionData();
    _lastMarker = provider;
    _isPreviousDirectionUsed = false;
}

void PlayerDirectionManager::OnMouseTap(glm::vec3) {
    if (_isPreviousDirectionUsed) return;
    // Set before the event goes out, so listeners already see no pending direction and further
    // taps are ignored until another marker is accepted.
    _isPreviousDirectionUsed = true;
    TapEvent.Raise();
}

void PlayerDirectionManager::Reset() {
    _changeDirectionData = ChangeDirectionData{90.0f, false};
    _isPreviousDirectionUsed = true;
    _lastMarker = nullptr;
}
