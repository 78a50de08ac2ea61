#pragma once
#include "core/Event.h"
#include "platform/data/Reflection.h"

class Button;

// Asks once, on the start screen, whether play data may be shared: shown while no answer is stored, it
// stores the answer (PlayDataConsent) on YES or NO and goes. The settings panel can change it later.
class ConsentPanel : public Component {
    WR_COMPONENT(ConsentPanel)

    void OnStart() override;
    void Answer(bool yes);

private:
    void OnYes() { Answer(true); }
    void OnNo() { Answer(false); }

    Ref<Button> _yes;
    Ref<Button> _no;
    Subscription _yesClicked;
    Subscription _noClicked;
};
