#pragma once
#include "core/Event.h"
#include "platform/data/Reflection.h"

class Button;
class Text;

// The daily gift on the start screen: on the first start of a calendar day a card offers the day's
// coins ("DAY 3 IN A ROW!"); its button takes them. The card stands beside the start screen's buttons,
// so playing without taking it is always possible (it is offered again at the next start that day).
class GiftPanel : public Component {
    WR_COMPONENT(GiftPanel)

    void OnStart() override;
    void OnAfterFrame() override;

private:
    void Take();

    Ref<GameObject> _card;
    Ref<Button> _take;
    Ref<Text> _day;
    Ref<Text> _amount;
    float _thanksTime = 0.8f; // the card says what it gave this long before it goes

    Subscription _takeClicked;
    float _sinceTaken = -1.0f;
};
