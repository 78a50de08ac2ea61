/*
 * Turns the contacts of many tagged colliders into one enter and one exit event. A flag set on
 * entry and cleared on exit filters out the contacts in between.
 */
#include "ui/TutorialZone.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

WR_REGISTER_COMPONENT(TutorialZone) {
    type.Field("_tapText", &TutorialZone::_tapText)
        .Field("_collider", &TutorialZone::_collider)
        .Field("_shouldShowTutorial", &TutorialZone::_shouldShowTutorial)
        .Field("_shouldShowTapText", &TutorialZone::_shouldShowTapText);
}

void TutorialZone::OnCreated() {
    if (GameObject* text = _tapText.Get()) text->SetActive(_shouldShowTapText);
}

void TutorialZone::OnTriggerEntered(Collider& other) {
    if (_isAnyPlayerEnterZone || !other.GetGameObject().CompareTag(PlayerTag)) return;
    _isAnyPlayerEnterZone = true;
    RigidBody* body = other.AttachedRigidBody();
    // Reports the rigid body's transform if there is one, otherwise the collider's own.
    PlayerEnterZoneEvent.Raise(this, body ? &body->GetTransform() : &other.GetTransform());
}

void TutorialZone::OnTriggerLeft(Collider& other) {
    if (!_isAnyPlayerEnterZone || !other.GetGameObject().CompareTag(PlayerTag)) return;
    _isAnyPlayerEnterZone = false;
    // Disabled before the event goes out. This is what keeps the zone closed, as the cleared flag
    // alone would let the next runner open it again.
    if (Component* collider = _collider.Get()) collider->SetEnabled(false);
    PlayerExitZoneEvent.Raise();
}
