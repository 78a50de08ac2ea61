#pragma once
#include <string>

#include "platform/data/Reflection.h"

class WorldText;

// What a gate does to the crowd when it is not a plain "x2" (a gate without this component doubles:
// each runner passing makes one more). `_times` 3 makes two more per runner passing; `_plus` N > 0 makes
// N runners once, for the first runner through, and the gate is spent. Shows its rule on its label.
class GateKind : public Component {
    WR_COMPONENT(GateKind)

    void OnCreated() override;

    int Times() const { return _times; }
    int Plus() const { return _plus; }
    // For a "+N" gate: true once, for the first runner through.
    bool TakeBonus();
    // Its sound, at most once per 0.15 s (a crowd pours through a gate).
    void PlayFired();

private:
    Ref<WorldText> _label;
    int32_t _times = 2;
    int32_t _plus = 0;
    std::string _sound = "sounds/bonus.wav";
    bool _spent = false;
    double _lastSound = -1.0;
};
