/*
 * Turns button clicks into screen changes and events, and shows the progress, level number and
 * outcome that callers pass in. OnStart wires the buttons; each click handler updates the screen
 * first and raises its event last, so listeners find the screen already switched. Two steps are
 * timed by coroutines: the start hint goes one second after a tap, and the win panel comes up two
 * seconds after ShowLevelUp.
 */
#include "ui/UIController.h"

#include <cmath>
#include <string>

#include "platform/tween/Tweens.h"

WR_REGISTER_COMPONENT(UIController) {
    type.Field("_winTextController", &UIController::_winTextController);
    type.Field("_winAnimPlayer", &UIController::_winAnimPlayer);
    type.Field("_levelProgressUiController", &UIController::_levelProgressUiController);
    type.Field("_inputController", &UIController::_inputController);
    type.Field("_mainPanel", &UIController::_mainPanel);
    type.Field("_hudPanel", &UIController::_hudPanel);
    type.Field("_levelUpPanel", &UIController::_levelUpPanel);
    type.Field("_gameOverPanel", &UIController::_gameOverPanel);
    type.Field("_play", &UIController::_play);
    type.Field("_replay", &UIController::_replay);
    type.Field("_restart", &UIController::_restart);
    type.Field("_next", &UIController::_next);
    type.Field("_tapToStartButton", &UIController::_tapToStartButton);
    type.Field("_levelUpImage", &UIController::_levelUpImage);
    type.Field("_score", &UIController::_score);
    type.Field("_tutorial", &UIController::_tutorial);
}

void UIController::OnStart() {
    const auto listen = [this](const Ref<Button>& button, void (UIController::*handler)()) {
        if (button) _buttonSubscriptions.push_back(button->ClickedEvent.Listen(this, handler));
    };
    listen(_play, &UIController::OnPlayClicked);
    listen(_replay, &UIController::OnReplayClicked);
    listen(_restart, &UIController::OnRestartClicked);
    listen(_next, &UIController::OnNextClicked);
    listen(_tapToStartButton, &UIController::OnTapToStartClicked);
    // Replaces whatever the scene's widgets hold before the first progress arrives.
    ClearProgress();
}

void UIController::SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void UIController::ShowTapToStartButton(bool shouldShow) {
    if (_tapToStartButton) _tapToStartButton->GetGameObject().SetActive(shouldShow);
}

void UIController::OnProgressUpdated(float progress) {
    // The bar gets the value as it came; the finite check below covers only the text.
    if (_levelProgressUiController) _levelProgressUiController->UpdateProgressBar(progress);
    // The integer part of the percentage, cut toward zero; a progress that is not a number shows 0.
    const float percent = std::isfinite(progress) ? std::trunc(progress * 100.0f) : 0.0f;
    // A progress of 0.578 becomes 57.8 and shows 57%. Nothing is clamped here, so 1.2 would show
    // 120%.
    if (_score) _score->SetText(std::to_string(static_cast<long long>(percent)) + "%");
}

void UIController::UpdateCurrentLevelText(int currentLevel) {
    if (_levelProgressUiController) _levelProgressUiController->UpdateCurrentLevelText(currentLevel);
}

void UIController::ShowLevelUp() {
    // Locked until OnNextClicked, so a replay cannot be started while the win animation runs.
    if (_replay) _replay->SetInteractable(false);
    SetActive(_tutorial, false);
    StartRoutine(PlayWinAnimation());
}

void UIController::ShowGameOver() {
    // The loss panel stands alone: the bar, its percentage and the start hint go with the level.
    SetActive(_gameOverPanel, true);
    SetActive(_hudPanel, false);
    SetActive(_tutorial, false);
    ClearProgress();
}

void UIController::OnPlayClicked() {
    SetActive(_mainPanel, false);
    SetActive(_hudPanel, true);
    ShowTutorial();
    PlayBtnClickedEvent.Raise();
}

void UIController::OnReplayClicked() {
    ClearProgress();
    ShowTutorial();
    ReplaBtnClickedEvent.Raise();
}

void UIController::OnRestartClicked() {
    SetActive(_gameOverPanel, false);
    SetActive(_hudPanel, true);
    ClearProgress();
    ShowTutorial();
    // The same event as for a replay, so listeners cannot tell a restart after a loss from a
    // replay.
    ReplaBtnClickedEvent.Raise();
}

void UIController::OnNextClicked() {
    ClearProgress();
    SetActive(_levelUpPanel, false);
    SetActive(_hudPanel, true);
    // Lifts the lock that ShowLevelUp set.
    if (_replay) _replay->SetInteractable(true);
    ShowTutorial();
    NextLevelBtnClickedEvent.Raise();
}

void UIController::OnTapToStartClicked() {
    ShowTapToStartButton(false);
    TapToStartEvent.Raise();
}

void UIController::ClearProgress() {
    if (_levelProgressUiController) _levelProgressUiController->ResetCurrentProgressSlider();
    if (_score) _score->SetText("0%");
}

void UIController::ShowTutorial() {
    // Adds a listener that will hide the hint on a tap; it does not activate the hint object.
    if (_inputController)
        _tutorialTaps.push_back(_inputController->MouseTapEvent.Listen(this, &UIController::HideTutorial));
}

void UIController::HideTutorial(glm::vec3) {
    // The tap subscription lives on during the delay, so another tap within that second starts
    // another routine.
    StartRoutine(HideTutorialDelayed());
}

Routine UIController::HideTutorialDelayed() {
    co_await Wait(1.0f);
    SetActive(_tutorial, false);
    // With one listener and two quick taps, the first routine empties the list and the second
    // finds nothing to remove, hence the check.
    if (!_tutorialTaps.empty()) _tutorialTaps.pop_back();
}

Routine UIController::PlayWinAnimation() {
    if (_winAnimPlayer) _winAnimPlayer->Play();
    if (_winTextController) _winTextController->ShowText();
    // The particles and the win text play over the HUD for two seconds; only then does the panel
    // take its place.
    co_await Wait(2.0f);
    SetActive(_levelUpPanel, true);
    SetActive(_hudPanel, false);
    if (_levelUpImage) {
        // A finished fade leaves the image at alpha 0, so without this reset the next win would
        // fade from 0 to 0 and show nothing.
        _levelUpImage->SetColor(glm::vec4(1.0f));
        Tweens::Alpha(*_levelUpImage, 0.0f, 0.7f);
    }
    if (_winTextController) _winTextController->HideText();
}
