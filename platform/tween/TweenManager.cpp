/*
 * Keeps the scene's tweens in one list and steps those of the requested update type. Completion
 * actions may add tweens or start another pass from inside a pass, so `_stepping` counts nested
 * passes and entries are removed only when the outermost one ends, which keeps indices valid.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/scene/Scene.h"

Tween TweenManager::Add(std::shared_ptr<TweenDetail::TweenCore> tween) {
    tween->UseDefaults(_settings);
    Tween handle(tween);
    _tweens.push_back(std::move(tween));
    return handle;
}

void TweenManager::OnTweens() {
    const Time& time = GetScene().GetTime();
    Step(UpdateType::Normal, time.deltaTime, time.unscaledDeltaTime);
}

void TweenManager::ManualUpdate(float scaledDt, float unscaledDt) {
    Step(UpdateType::Manual, scaledDt, unscaledDt);
}

void TweenManager::Step(UpdateType type, float scaledDt, float unscaledDt) {
    ++_stepping;
    // Tweens made during this step (by completion actions) first move in the next one.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, not a reference: an action that adds a tween may reallocate the list.
        std::shared_ptr<TweenDetail::TweenCore> tween = _tweens[i];
        if (tween->killed || tween->updateType != type) continue;
        tween->Advance(tween->ignoreTimeScale ? unscaledDt : scaledDt);
    }
    if (--_stepping == 0)
        std::erase_if(_tweens, [](const std::shared_ptr<TweenDetail::TweenCore>& t) { return t->killed; });
}

void TweenManager::KillAll(bool complete) {
    ++_stepping;
    // Size is reread each turn, so tweens added by completion actions are killed too.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<TweenDetail::TweenCore> tween = _tweens[i];
        tween->Kill(complete);
    }
    if (--_stepping == 0) _tweens.clear();
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->killed; }));
}
