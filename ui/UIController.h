#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "core/Event.h"
#include "input/AbstractInputController.h"
#include "platform/data/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/LevelProgressUiController.h"
#include "ui/WinAnimPlayer.h"
#include "ui/WinTextController.h"

// The game's screens: start, playing, win and loss panels, their buttons, the progress display and the
// start hint. It raises one event per button kind and shows what the game flow asks; it decides nothing.
class UIController : public Component {
    WR_COMPONENT(UIController)

    Event<> TapToStartEvent;
    Event<> PlayBtnClickedEvent;
    Event<> ReplaBtnClickedEvent;
    Event<> NextLevelBtnClickedEvent;

    void OnStart() override;

    void ShowTapToStartButton(bool shouldShow);
    void OnProgressUpdated(float progress);
    void UpdateCurrentLevelText(int currentLevel);
    void ShowLevelUp();
    void ShowGameOver();

private:
    void OnPlayClicked();
    void OnReplayClicked();
    void OnRestartClicked();
    void OnNextClicked();
    void OnTapToStartClicked();
    void ClearProgress();
    void ShowTutorial();
    void HideTutorial(glm::vec3 position);
    Routine HideTutorialDelayed();
    Routine PlayWinAnimation();
    static void SetActive(const Ref<GameObject>& object, bool active);

    Ref<WinTextController> _winTextController;
    Ref<WinAnimPlayer> _winAnimPlayer;
    Ref<LevelProgressUiController> _levelProgressUiController;
    Ref<AbstractInputController> _inputController;
    // One per tutorial shown and not yet hidden: each waits for a tap.
    std::vector<Subscription> _tutorialTaps;
    Ref<GameObject> _mainPanel;
    Ref<GameObject> _hudPanel;
    Ref<GameObject> _levelUpPanel;
    Ref<GameObject> _gameOverPanel;
    Ref<Button> _play;
    Ref<Button> _replay;
    Ref<Button> _restart;
    Ref<Button> _next;
    Ref<Button> _tapToStartButton;
    std::vector<Subscription> _buttonSubscriptions;
    Ref<Image> _levelUpImage;
    Ref<Text> _score;
    Ref<GameObject> _tutorial;
};
