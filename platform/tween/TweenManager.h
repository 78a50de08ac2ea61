#pragma once
#include <memory>
#include <vector>

#include "platform/scene/SceneService.h"
#include "platform/tween/Tween.h"

// Owns the scene's tweens. Normal tweens advance in the frame's tween moment by the frame's scaled (or,
// on request, unscaled) time; manual tweens only when ManualUpdate steps them.
class TweenManager : public SceneService {
public:
    explicit TweenManager(Scene& scene) : SceneService(scene) {}

    // Takes a tween into the running set with this manager's defaults and hands back its handle.
    Tween Add(std::shared_ptr<TweenDetail::TweenCore> tween);
    // What tweens added from now on start from.
    TweenSettings& Settings() { return _settings; }

    void OnTweens() override;
    // Advances every manual tween: scaled ones by scaledDt, unscaled ones by unscaledDt.
    void ManualUpdate(float scaledDt, float unscaledDt);

    void KillAll(bool complete = false);
    // Tweens not yet killed, kept completed ones included.
    size_t ActiveCount() const;

private:
    void Step(UpdateType type, float scaledDt, float unscaledDt);

    std::vector<std::shared_ptr<TweenDetail::TweenCore>> _tweens;
    TweenSettings _settings;
    int _stepping = 0;
};
