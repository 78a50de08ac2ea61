#pragma once
#include <string>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

// A word picked at random from `_winTexts` that pops up on the screen on a win. It is a screen text, so it
// shrinks to fit a narrow phone rather than run off its sides.
class WinTextController : public Component {
    WR_COMPONENT(WinTextController)

    void OnCreated() override;

    // Shows a random entry of `_winTexts` and pulses its size; nothing with an empty list.
    void ShowText();
    void HideText();

private:
    Ref<Text> _winText;
    std::vector<std::string> _winTexts;
    float _pulseScale = 1.3f;

    float _baseSize = 0.0f;
    Tween _pulse;
};
