#pragma once
#include <cstdint>

#include "platform/data/Reflection.h"

// Haptic pulses of fixed lengths, for binding to events and controls in the scene.
class VibrationManager : public Component {
    WR_COMPONENT(VibrationManager)

    void VibrateLight();
    void VibrateMedium();
    void VibrateHeavy();
    void VibrateOnPerfect();
    void CustomVibrate(int64_t milis);
};
