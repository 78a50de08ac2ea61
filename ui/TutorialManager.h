#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"

class AbstractInputController;
class TutorialZone;

// Wires the loaded level's tutorial zones: tapping is off until the first runner enters a zone, then
// the game slows to a tenth and the hint shows until the first tap or the first runner out. While the
// hint shows, the other prompts (`_otherPrompts`, such as the start hint) are hidden: one prompt at a time.
class TutorialManager : public Singleton<TutorialManager> {
    WR_COMPONENT(TutorialManager)

    void Init(Transform& levelTransform);
    void Reset();
    void ShowTutorial();
    void HideTutorial();

private:
    void OnPlayerEnterZone(TutorialZone* zone, Transform* body);
    void OnPlayerExitZone();
    void OnMouseTap(glm::vec3 position);

    Ref<GameObject> _tutorialUI;
    std::vector<Ref<GameObject>> _otherPrompts;
    Ref<AbstractInputController> _mouseInputController;
    std::vector<Subscription> _tapWaits; // one per zone entered and not yet tapped away
    float _slowTimeScale = 0.1f;
    std::vector<Ref<TutorialZone>> _tutorialZone;
    std::vector<Subscription> _zoneSubscriptions;
};
