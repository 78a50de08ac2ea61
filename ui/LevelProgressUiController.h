#pragma once
#include "platform/data/Reflection.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

// The playing screen's progress bar and the current and next level numbers.
class LevelProgressUiController : public Component {
    WR_COMPONENT(LevelProgressUiController)

    // Sets the bar to `endValue` (0..1) at once.
    void UpdateProgressBar(float endValue);
    void ResetCurrentProgressSlider();
    // `currentLevel` is the number shown to the player; the next one shows currentLevel + 1.
    void UpdateCurrentLevelText(int currentLevel);

private:
    Ref<Slider> _slider;
    Ref<Text> _currentLevel;
    Ref<Text> _nextLevel;
};
