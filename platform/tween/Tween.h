#pragma once
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"

enum class LoopType { Restart, Yoyo };
// Normal tweens advance in the frame's tween moment; manual ones only through TweenManager::ManualUpdate.
enum class UpdateType { Normal, Manual };

// The settings every tween a scene's tween manager takes starts from.
struct TweenSettings {
    Ease defaultEase = Ease::OutQuad;
    UpdateType defaultUpdateType = UpdateType::Normal;
    LoopType defaultLoopType = LoopType::Restart;
    bool defaultAutoKill = true;
};

namespace TweenDetail {

// Timing and state of one tween; subclasses supply the value it drives.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Takes the manager's defaults; an unset easing later falls back to its default easing.
    void UseDefaults(const TweenSettings& settings);
    Ease DefaultEase() const { return _defaultEase; }

    // Advances by dt seconds (the caller picks scaled or unscaled time).
    void Advance(double dt);
    // Jumps to the final value and runs the completion action once; a kept tween stays for reuse.
    void Complete();
    void Kill(bool complete);
    void Restart(bool includeDelay);
    bool TargetAlive() const { return !_linked || _link; }
    void SetLink(const Object* target);

    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1; // -1 loops forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    UpdateType updateType = UpdateType::Normal;
    bool ignoreTimeScale = false;
    bool autoKill = true;
    std::function<void()> onComplete;

    double elapsed = 0.0; // time played since the delay ended
    double delayElapsed = 0.0;
    bool started = false; // the start value has been taken
    bool playing = true;
    bool complete = false;
    bool killed = false;

protected:
    // Takes the start value from the target unless one was given.
    virtual void Startup() = 0;
    // Writes the value for an eased fraction (0 is the start value, 1 the end value).
    virtual void Apply(float eased) = 0;

private:
    void EnsureStarted();
    void ApplyFraction(float fraction) { Apply(EaseValue(ease, fraction)); }
    void Finish();

    Ref<Object> _link;
    bool _linked = false;
    Ease _defaultEase = Ease::OutQuad;
};

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline double Lerp(double a, double b, float t) {
    return a + (b - a) * static_cast<double>(t);
}
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}
inline glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * t;
}
inline glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

// A tween of a value read through a getter and written through a setter.
template <class V> class ValueTween : public TweenCore {
public:
    ValueTween(std::function<V()> get, std::function<void(const V&)> set, const V& endValue)
        : getter(std::move(get)), setter(std::move(set)), end(endValue) {}

    std::function<V()> getter;
    std::function<void(const V&)> setter;
    V start{};
    V end{};
    bool startSet = false;

protected:
    void Startup() override {
        if (!startSet) start = getter();
        startSet = true;
    }
    void Apply(float eased) override { setter(Lerp(start, end, eased)); }
};

} // namespace TweenDetail

// A handle to a running tween. Copies share the tween; every operation on a handle whose tween has been
// discarded (or an empty handle) does nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(const std::shared_ptr<TweenDetail::TweenCore>& core) : _core(core) {}

    // The tween exists and has not been killed (a completed tween kept for reuse is still active).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Duration() const;
    float Elapsed() const; // time played since the delay ended

    Tween SetEase(Ease ease) const;
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Tween SetDelay(float seconds) const;
    Tween SetUpdate(UpdateType type, bool ignoreTimeScale = false) const;
    Tween SetUpdate(bool ignoreTimeScale) const;
    // With auto-kill off a completed tween is kept and can be restarted.
    Tween SetAutoKill(bool autoKill) const;
    Tween OnComplete(std::function<void()> action) const;
    // The tween stops, untouched, once this object is destroyed.
    Tween SetLink(const Object& target) const;

    // With completion the tween first jumps to its final value and runs its completion action.
    void Kill(bool complete = false) const;
    void Complete() const;
    // Back to the start value and playing again; the delay is waited again when included.
    void Restart(bool includeDelay = true) const;
    void Pause() const;
    void Play() const;

    // New start and end values take effect at the next update; Restart replays from the new start.
    // A negative duration keeps the current one. False when the tween is gone or drives another type.
    template <class V> bool ChangeStartValue(const V& start, float newDuration = -1.0f) const {
        auto* t = Typed<V>(newDuration);
        if (!t) return false;
        t->start = start;
        t->startSet = true;
        return true;
    }
    template <class V> bool ChangeEndValue(const V& end, float newDuration = -1.0f) const {
        auto* t = Typed<V>(newDuration);
        if (!t) return false;
        t->end = end;
        return true;
    }
    template <class V> bool ChangeValues(const V& start, const V& end, float newDuration = -1.0f) const {
        return ChangeStartValue(start, newDuration) && ChangeEndValue(end);
    }

private:
    std::shared_ptr<TweenDetail::TweenCore> Live() const;
    template <class V> TweenDetail::ValueTween<V>* Typed(float newDuration) const {
        auto core = Live();
        auto* t = dynamic_cast<TweenDetail::ValueTween<V>*>(core.get());
        if (t && newDuration >= 0.0f) t->duration = newDuration;
        return t;
    }

    std::weak_ptr<TweenDetail::TweenCore> _core;
};
