/*
 * Writes the gate's rule on its label at creation, where a positive `_plus` takes precedence over
 * `_times`, and afterwards guards what may not repeat freely: the single bonus and the sound.
 */
#include "crowd/GateKind.h"

#include "platform/audio/AudioService.h"
#include "platform/scene/Scene.h"
#include "platform/ui/WorldText.h"

WR_REGISTER_COMPONENT(GateKind) {
    type.Field("_label", &GateKind::_label)
        .Field("_times", &GateKind::_times)
        .Field("_plus", &GateKind::_plus)
        .Field("_sound", &GateKind::_sound)
        .Check([](const GateKind& g) -> std::string {
            if (g._times < 2 || g._times > 5) return "_times must be 2 to 5";
            if (g._plus < 0 || g._plus > 50) return "_plus must be 0 to 50";
            return "";
        });
}

void GateKind::OnCreated() {
    if (WorldText* label = _label.Get())
        label->SetText(_plus > 0 ? "+" + std::to_string(_plus) : "x" + std::to_string(_times));
}

bool GateKind::TakeBonus() {
    if (_plus <= 0 || _spent) return false;
    _spent = true;
    return true;
}

void GateKind::PlayFired() {
    const double now = GetScene().GetTime().unscaledTime;
    // A negative `_lastSound` means nothing has played yet, so the first call passes. Unscaled
    // time keeps the gap the same when game time slows down.
    if (_lastSound >= 0.0 && now - _lastSound < 0.15) return;
    _lastSound = now;
    AudioService& audio = GetScene().Service<AudioService>();
    audio.Play(audio.Load(_sound), 0.7f);
}
