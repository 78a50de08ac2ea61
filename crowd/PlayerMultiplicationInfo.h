#pragma once
#include "platform/data/Reflection.h"

// Per-runner cool-down of multiplier gates: one new runner per delay at most.
class PlayerMultiplicationInfo : public Component {
    WR_COMPONENT(PlayerMultiplicationInfo)

    bool ShouldBeMultiplied() const;
    void ResetPreviousMultiplicationTime();

    void OnCreated() override;

private:
    float _multiplicationDelayInSeconds = 1.0f;
    double _previousMultiplicationTime =
        0.0; // the scene's time: a float would round it by the session's length
};
