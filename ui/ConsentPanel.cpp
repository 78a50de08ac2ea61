/*
 * Both clicks end in Answer, which stores the choice before switching the object off, and OnStart
 * sets the same active state from whatever is already stored.
 */
#include "ui/ConsentPanel.h"

#include "analytics/PlayDataConsent.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

WR_REGISTER_COMPONENT(ConsentPanel) {
    type.Field("_yes", &ConsentPanel::_yes).Field("_no", &ConsentPanel::_no);
}

void ConsentPanel::OnStart() {
    // A button left unset is skipped.
    if (_yes) _yesClicked = _yes->ClickedEvent.Listen(this, &ConsentPanel::OnYes);
    if (_no) _noClicked = _no->ClickedEvent.Listen(this, &ConsentPanel::OnNo);
    // A stored answer (a scripted run stores 1) skips the question.
    GetGameObject().SetActive(!PlayDataConsent::Stored(GetScene()).has_value());
}

void ConsentPanel::Answer(bool yes) {
    PlayDataConsent::Set(GetScene(), yes);
    GetGameObject().SetActive(false);
}
