#pragma once
#include <string>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/tween/Tween.h"
#include "platform/ui/WorldText.h"

// A text picked at random from `_winTexts` that pops up in the scene on a win.
class WinTextController : public Component {
    WR_COMPONENT(WinTextController)

    void OnCreated() override;

    // Shows a random entry of `_winTexts` and pulses this object's scale; nothing with an empty list.
    void ShowText();
    void HideText();

private:
    Ref<WorldText> _winText;
    int _orderInLayer = 0;
    std::vector<std::string> _winTexts;

    Tween _pulse;
};
