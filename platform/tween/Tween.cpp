/*
 * Runs one tween through its delay, its cycles and its completion, and gives callers handles that
 * reach it through a weak pointer. A step first checks the killed flag, the linked target and the
 * playing state, then uses up any delay, takes the start value if that is still to be done, and
 * writes an eased fraction through Apply. Killing only sets a flag: from then on handles treat the
 * tween as gone, whoever still holds it.
 */
#include "platform/tween/Tween.h"

#include <cmath>

namespace TweenDetail {

namespace {
// Float frame steps rarely add up to a duration exactly; this much short of the end counts as the end.
constexpr double EndTolerance = 1e-6;
} // namespace

void TweenCore::UseDefaults(const TweenSettings& settings) {
    ease = settings.defaultEase;
    _defaultEase = settings.defaultEase;
    updateType = settings.defaultUpdateType;
    loopType = settings.defaultLoopType;
    autoKill = settings.defaultAutoKill;
}

// `_linked` records that a target was given, so TargetAlive can tell a tween that never had one
// from one whose target is gone. Null removes the link.
void TweenCore::SetLink(const Object* target) {
    _link = const_cast<Object*>(target);
    _linked = target != nullptr;
}

// `started` survives a Restart, so the start value is taken once and replays begin from that same
// value.
void TweenCore::EnsureStarted() {
    if (started) return;
    Startup();
    started = true;
}

void TweenCore::Advance(double dt) {
    if (killed) return;
    // Also a paused or a kept completed tween goes once its target is gone: nothing can restart it.
    if (!TargetAlive()) {
        killed = true;
        return;
    }
    if (!playing || complete) return;
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed < delay) return;
        // Time beyond the delay goes into playback: with a delay of 0.5, 0.4 already waited and a
        // step of 0.2, the tween plays 0.1.
        dt = delayElapsed - delay;
        delayElapsed = delay;
    }
    EnsureStarted();
    elapsed += dt;

    const bool forever = loops < 0;
    const int cycles = loops == 0 ? 1 : loops;
    if (duration <= 0.0f) {
        // A zero-length tween lands on its end state at once; endless ones stay on the end value.
        ApplyFraction(!forever && loopType == LoopType::Yoyo && cycles % 2 == 0 ? 0.0f : 1.0f);
        if (!forever) Finish();
        return;
    }
    // An even number of yoyo cycles ends back on the start value, so two loops finish at fraction
    // 0 and three at 1.
    if (!forever && elapsed >= static_cast<double>(duration) * cycles - EndTolerance) {
        ApplyFraction(loopType == LoopType::Yoyo && cycles % 2 == 0 ? 0.0f : 1.0f);
        Finish();
        return;
    }
    // `elapsed` runs on across cycles. With a duration of 2 and 3.5 elapsed, the cycle is 1 and
    // the fraction 0.75, which yoyo mirrors to 0.25.
    const double cycle = std::floor(elapsed / duration);
    float fraction = static_cast<float>((elapsed - cycle * duration) / duration);
    if (loopType == LoopType::Yoyo && static_cast<int64_t>(cycle) % 2 == 1) fraction = 1.0f - fraction;
    ApplyFraction(fraction);
}

void TweenCore::Finish() {
    // Both flags are set before the action runs, so a Restart inside it clears `complete` and the
    // auto-kill check below spares the tween.
    complete = true;
    playing = false;
    // The action may restart or kill this tween, or replace the handle that reached it.
    if (onComplete) {
        // Runs a copy, since the action may assign a new `onComplete` and so destroy the function
        // being executed.
        auto action = onComplete;
        action();
    }
    if (complete && autoKill) killed = true;
}

void TweenCore::Complete() {
    if (killed || complete) return;
    if (!TargetAlive()) {
        killed = true;
        return;
    }
    EnsureStarted();
    delayElapsed = delay;
    // An endless tween counts as one cycle here and lands on its end value.
    const int cycles = loops <= 0 ? 1 : loops;
    elapsed = static_cast<double>(duration) * cycles;
    ApplyFraction(loops > 0 && loopType == LoopType::Yoyo && cycles % 2 == 0 ? 0.0f : 1.0f);
    Finish();
}

void TweenCore::Kill(bool completeFirst) {
    if (killed) return;
    if (completeFirst) Complete();
    // Set even after completing, so a tween kept by auto-kill off, or restarted by its own action,
    // still ends.
    killed = true;
}

void TweenCore::Restart(bool includeDelay) {
    if (killed) return;
    if (!TargetAlive()) {
        killed = true;
        return;
    }
    elapsed = 0.0;
    delayElapsed = includeDelay ? 0.0 : delay;
    complete = false;
    playing = true;
    EnsureStarted();
    // Writes the start value at once, even when a delay is still to be waited.
    ApplyFraction(0.0f);
}

} // namespace TweenDetail

// The returned shared pointer keeps the tween alive for the whole of the caller's operation.
std::shared_ptr<TweenDetail::TweenCore> Tween::Live() const {
    auto core = _core.lock();
    return core && !core->killed ? core : nullptr;
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}
bool Tween::IsPlaying() const {
    auto core = Live();
    return core && core->playing && !core->complete;
}
bool Tween::IsComplete() const {
    auto core = Live();
    return core && core->complete;
}
float Tween::Duration() const {
    auto core = Live();
    return core ? core->duration : 0.0f;
}
float Tween::Elapsed() const {
    auto core = Live();
    return core ? static_cast<float>(core->elapsed) : 0.0f;
}

Tween Tween::SetEase(Ease ease) const {
    if (auto core = Live()) core->ease = ease == Ease::Unset ? core->DefaultEase() : ease;
    return *this;
}
Tween Tween::SetLoops(int loops, LoopType type) const {
    if (auto core = Live()) {
        core->loops = loops < 0 ? -1 : loops;
        core->loopType = type;
    }
    return *this;
}
Tween Tween::SetDelay(float seconds) const {
    if (auto core = Live()) core->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}
Tween Tween::SetUpdate(UpdateType type, bool ignoreTimeScale) const {
    if (auto core = Live()) {
        core->updateType = type;
        core->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}
Tween Tween::SetUpdate(bool ignoreTimeScale) const {
    if (auto core = Live()) core->ignoreTimeScale = ignoreTimeScale;
    return *this;
}
Tween Tween::SetAutoKill(bool autoKill) const {
    if (auto core = Live()) core->autoKill = autoKill;
    return *this;
}
Tween Tween::OnComplete(std::function<void()> action) const {
    if (auto core = Live()) core->onComplete = std::move(action);
    return *this;
}
Tween Tween::SetLink(const Object& target) const {
    if (auto core = Live()) core->SetLink(&target);
    return *this;
}

void Tween::Kill(bool complete) const {
    // Hold the tween locally: the completion action may overwrite this very handle.
    if (auto core = Live()) core->Kill(complete);
}
void Tween::Complete() const {
    if (auto core = Live()) core->Complete();
}
void Tween::Restart(bool includeDelay) const {
    if (auto core = Live()) core->Restart(includeDelay);
}
void Tween::Pause() const {
    if (auto core = Live()) core->playing = false;
}
void Tween::Play() const {
    if (auto core = Live()) core->playing = true;
}
