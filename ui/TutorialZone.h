#pragma once
#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"

// A trigger volume on the road where tapping is taught: the first runner in opens it, the first runner
// out closes it for good.
class TutorialZone : public Component {
    WR_COMPONENT(TutorialZone)

    static constexpr const char* PlayerTag = "Player";

    Event<TutorialZone*, Transform*> PlayerEnterZoneEvent;
    Event<> PlayerExitZoneEvent;

    bool ShouldShowTutorial() const { return _shouldShowTutorial; }

    void OnCreated() override;
    void OnTriggerEntered(Collider& other) override;
    void OnTriggerLeft(Collider& other) override;

private:
    Ref<GameObject> _tapText;
    Ref<Collider> _collider;
    bool _shouldShowTutorial = false;
    bool _shouldShowTapText = false;
    bool _isAnyPlayerEnterZone = false;
};
