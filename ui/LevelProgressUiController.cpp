/*
 * Passes progress and level numbers on to a slider and two texts and keeps no copy of them; a
 * widget whose reference is empty is skipped.
 */
#include "ui/LevelProgressUiController.h"

#include <string>

WR_REGISTER_COMPONENT(LevelProgressUiController) {
    type.Field("_slider", &LevelProgressUiController::_slider);
    type.Field("_currentLevel", &LevelProgressUiController::_currentLevel);
    type.Field("_nextLevel", &LevelProgressUiController::_nextLevel);
}

void LevelProgressUiController::UpdateProgressBar(float endValue) {
    if (_slider) _slider->SetValue(endValue);
}

void LevelProgressUiController::ResetCurrentProgressSlider() {
    if (_slider) _slider->SetValue(0.0f);
}

void LevelProgressUiController::UpdateCurrentLevelText(int currentLevel) {
    if (_currentLevel) _currentLevel->SetText(std::to_string(currentLevel));
    // Widened to 64 bits before adding, so level 2147483647 gives 2147483648 instead of
    // overflowing int.
    if (_nextLevel) _nextLevel->SetText(std::to_string(static_cast<int64_t>(currentLevel) + 1));
}
