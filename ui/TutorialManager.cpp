/*
 * Switches player input and the scene's time scale as a level's zones report runners. Init
 * collects the zones under the level's transform and subscribes to them; an entry enables input,
 * slows time and adds a wait for a tap, and a tap or an exit restores normal speed and hides the
 * hint. Call Reset before the next Init, because Init adds subscriptions without clearing the old
 * ones.
 */
#include "ui/TutorialManager.h"

#include "input/AbstractInputController.h"
#include "platform/scene/Scene.h"
#include "ui/TutorialZone.h"

WR_REGISTER_COMPONENT(TutorialManager) {
    type.Field("_tutorialUI", &TutorialManager::_tutorialUI)
        .Field("_otherPrompts", &TutorialManager::_otherPrompts)
        .Field("_mouseInputController", &TutorialManager::_mouseInputController)
        .Field("_slowTimeScale", &TutorialManager::_slowTimeScale);
}

void TutorialManager::Init(Transform& levelTransform) {
    std::vector<TutorialZone*> zones;
    levelTransform.GetGameObject().GetComponentsInChildren(zones);
    _tutorialZone.assign(zones.begin(), zones.end());
    AbstractInputController* input = _mouseInputController.Get();
    if (zones.empty()) {
        // Set explicitly, since an earlier level with zones may have left input off.
        if (input) input->IsInputEnabled = true;
        return;
    }
    if (input) input->IsInputEnabled = false;
    for (TutorialZone* zone : zones) {
        _zoneSubscriptions.push_back(
            zone->PlayerEnterZoneEvent.Listen(this, &TutorialManager::OnPlayerEnterZone));
        _zoneSubscriptions.push_back(
            zone->PlayerExitZoneEvent.Listen(this, &TutorialManager::OnPlayerExitZone));
    }
}

void TutorialManager::Reset() {
    _zoneSubscriptions.clear();
    _tutorialZone.clear();
    // A level left during the slow motion must not hand it on, nor its hint or its wait for a tap.
    _tapWaits.clear();
    GetScene().GetTime().timeScale = 1.0f;
    HideTutorial();
}

void TutorialManager::ShowTutorial() {
    if (GameObject* ui = _tutorialUI.Get()) ui->SetActive(true);
    // The other prompts are only switched off here; HideTutorial does not bring them back.
    for (const auto& prompt : _otherPrompts)
        if (GameObject* other = prompt.Get()) other->SetActive(false);
}

void TutorialManager::HideTutorial() {
    if (GameObject* ui = _tutorialUI.Get()) ui->SetActive(false);
}

void TutorialManager::OnPlayerEnterZone(TutorialZone* zone, Transform*) {
    if (AbstractInputController* input = _mouseInputController.Get()) {
        // Within this class only Init turns input off, so tapping stays on after the first zone.
        input->IsInputEnabled = true;
        _tapWaits.push_back(input->MouseTapEvent.Listen(this, &TutorialManager::OnMouseTap));
    }
    GetScene().GetTime().timeScale = _slowTimeScale;
    // Time slows in any zone entered, but the hint appears only if the zone asks for it.
    if (zone->ShouldShowTutorial()) ShowTutorial();
}

void TutorialManager::OnMouseTap(glm::vec3) {
    // Drops the newest wait, whichever one fired; the waits are alike, so only their number
    // matters.
    if (!_tapWaits.empty()) _tapWaits.pop_back();
    GetScene().GetTime().timeScale = 1.0f;
    HideTutorial();
}

void TutorialManager::OnPlayerExitZone() {
    // The wait for a tap stays in the list after an exit, until a tap or Reset removes it.
    GetScene().GetTime().timeScale = 1.0f;
    HideTutorial();
}
