/*
 * Counts struck runners as their events arrive and turns the count into a single push of trauma in
 * OnFrame, while a lost level pushes its own at once.
 */
#include "camera/ShakeOnHits.h"

#include <algorithm>

#include "camera/ShakeableTransform.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"

WR_REGISTER_COMPONENT(ShakeOnHits) {
    type.Field("_hitTrauma", &ShakeOnHits::_hitTrauma)
        .Field("_extraRunnerTrauma", &ShakeOnHits::_extraRunnerTrauma)
        .Field("_maxHitTrauma", &ShakeOnHits::_maxHitTrauma)
        .Field("_lossTrauma", &ShakeOnHits::_lossTrauma)
        .Field("_shakeable", &ShakeOnHits::_shakeable);
}

void ShakeOnHits::OnStart() {
    // Both handles are kept as members, since dropping one ends its subscription.
    _group = &PlayerGroupManager::Instance();
    _leftSubscription = _group->PlayerLeftEvent.Listen(this, &ShakeOnHits::OnPlayerLeft);
    _lossSubscription =
        GetScene().Service<GameFlowEvents>().LevelFailEvent.Listen(this, &ShakeOnHits::OnLoss);
}

void ShakeOnHits::OnPlayerLeft(glm::vec3, bool struck) {
    if (struck) ++_struckThisFrame;
}

void ShakeOnHits::OnLoss(int32_t) {
    if (_shakeable) _shakeable->InduceStress(_lossTrauma);
}

void ShakeOnHits::OnFrame() {
    if (_struckThisFrame == 0) return;
    // Three struck give 0.12 + 2 * 0.05 = 0.22 by default; from seven on, the cap of 0.4 holds.
    const float stress = std::min(_maxHitTrauma, _hitTrauma + _extraRunnerTrauma * (_struckThisFrame - 1));
    _struckThisFrame = 0;
    if (_shakeable) _shakeable->InduceStress(stress);
}
