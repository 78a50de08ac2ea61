#pragma once
#include "platform/data/Reflection.h"

// Advances the manually stepped tweens once more than `_interval` of scaled time has gathered, by the whole
// gathered time. A frame's own time counts from the next frame on.
class TweenManualUpdater : public Component {
    WR_COMPONENT(TweenManualUpdater)

    void OnFrame() override;

private:
    float _interval = 0.016f;
    float _deltaTime = 0.0f;
};
