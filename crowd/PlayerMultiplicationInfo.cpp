/*
 * Tells the creation manager whether a gate may copy this runner yet, by comparing scene time with
 * a stamp it renews on each copy.
 */
#include "crowd/PlayerMultiplicationInfo.h"

#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(PlayerMultiplicationInfo) {
    type.Field("_multiplicationDelayInSeconds", &PlayerMultiplicationInfo::_multiplicationDelayInSeconds);
}

void PlayerMultiplicationInfo::OnCreated() {
    // A runner born at 12.0 s with the default delay cannot multiply until after 13.0 s.
    ResetPreviousMultiplicationTime();
}

bool PlayerMultiplicationInfo::ShouldBeMultiplied() const {
    return GetTime().time - _previousMultiplicationTime > _multiplicationDelayInSeconds;
}

void PlayerMultiplicationInfo::ResetPreviousMultiplicationTime() {
    _previousMultiplicationTime = GetTime().time;
}
