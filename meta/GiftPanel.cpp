/*
 * Fills the card from today's offer at the start, takes the gift through the rewards service on a
 * click, then keeps the card up for a short thanks before hiding it.
 */
#include "meta/GiftPanel.h"

#include "meta/Rewards.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

WR_REGISTER_COMPONENT(GiftPanel) {
    type.Field("_card", &GiftPanel::_card)
        .Field("_take", &GiftPanel::_take)
        .Field("_day", &GiftPanel::_day)
        .Field("_amount", &GiftPanel::_amount)
        .Field("_thanksTime", &GiftPanel::_thanksTime);
}

void GiftPanel::OnStart() {
    const DailyGift::Offer& gift = GetScene().Service<Rewards>().TodaysGift();
    if (Button* take = _take.Get()) _takeClicked = take->ClickedEvent.Listen(this, &GiftPanel::Take);
    if (_day) _day->SetText(gift.day <= 1 ? "DAILY GIFT" : "DAY " + std::to_string(gift.day) + " IN A ROW!");
    if (_amount) _amount->SetText("+" + std::to_string(gift.coins) + " coins");
    // Day 0 means no gift is on offer, so the card is hidden.
    if (_card) _card->SetActive(gift.day > 0);
}

void GiftPanel::Take() {
    Rewards& rewards = GetScene().Service<Rewards>();
    // Read before TakeGift, which clears the offer; afterwards the text would say 0 coins.
    const int coins = rewards.TodaysGift().coins;
    // A second click finds no offer left and stops here, so the thanks timer isn't restarted.
    if (!rewards.TakeGift()) return;
    if (_take) _take->SetInteractable(false);
    if (_amount) _amount->SetText("+" + std::to_string(coins) + " coins taken!");
    _sinceTaken = 0.0f;
}

void GiftPanel::OnAfterFrame() {
    // A negative value means the timer isn't running.
    if (_sinceTaken < 0.0f) return;
    _sinceTaken += GetScene().GetTime().unscaledDeltaTime;
    if (_sinceTaken >= _thanksTime && _card) {
        _card->SetActive(false);
        _sinceTaken = -1.0f;
    }
}
