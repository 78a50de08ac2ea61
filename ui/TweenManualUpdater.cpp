/*
 * Steps manual tweens in batches of gathered frame time.
 */
#include "ui/TweenManualUpdater.h"

#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"

WR_REGISTER_COMPONENT(TweenManualUpdater) {
    type.Field("_interval", &TweenManualUpdater::_interval).Slider(0.016f, 5.0f);
    type.Field("_deltaTime", &TweenManualUpdater::_deltaTime).ReadOnly();
}

void TweenManualUpdater::OnFrame() {
    const Time& time = GetTime();
    // With frames of 0.01 s and the default interval, the sum reaches 0.02 after two frames and
    // the third frame steps by 0.02.
    if (_deltaTime > _interval) {
        GetScene().Service<TweenManager>().ManualUpdate(_deltaTime, time.unscaledDeltaTime);
        _deltaTime = 0.0f;
    }
    _deltaTime += time.deltaTime;
}
