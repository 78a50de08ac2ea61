/*
 * Pays for a won level and plays the reward on the win panel: a count-up, coins flying to the
 * counter, the look bar filling and, when one is unlocked, the new look. OnWin settles everything
 * with Rewards at once and keeps the figures; the animation replays them from a single clock, so
 * cutting it short loses no coins or progress. It starts and ends as the amount text becomes
 * visible or hidden, and OnWin has to run before that, because Begin draws the bar from its
 * figures.
 */
#include "meta/WinReward.h"

#include <algorithm>
#include <cmath>

#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "meta/Looks.h"
#include "meta/Rewards.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

WR_REGISTER_COMPONENT(WinReward) {
    type.Field("_amount", &WinReward::_amount)
        .Field("_flyCoins", &WinReward::_flyCoins)
        .Field("_counterTarget", &WinReward::_counterTarget)
        .Field("_bar", &WinReward::_bar)
        .Field("_barText", &WinReward::_barText)
        .Field("_newLook", &WinReward::_newLook)
        .Field("_newLookText", &WinReward::_newLookText)
        .Field("_newLookSwatch", &WinReward::_newLookSwatch)
        .Field("_wear", &WinReward::_wear)
        .Field("_coinSound", &WinReward::_coinSound)
        .Field("_steps", &WinReward::_steps)
        .Field("_stepTime", &WinReward::_stepTime)
        .Field("_flyTime", &WinReward::_flyTime)
        .Field("_flyStagger", &WinReward::_flyStagger)
        .Field("_barTime", &WinReward::_barTime);
}

void WinReward::OnStart() {
    _won = GetScene().Service<GameFlowEvents>().LevelCompletedEvent.Listen(this, &WinReward::OnWin);
    if (Button* wear = _wear.Get()) _wearClicked = wear->ClickedEvent.Listen(this, &WinReward::OnWear);
    _coin = GetScene().Service<AudioService>().Load(_coinSound);
    // The full size is kept because the reveal scales from it every frame; scaling the current
    // size would compound.
    if (_newLookSwatch) _swatchSize = _newLookSwatch->GetComponent<RectTransform>()->SizeDelta();
}

void WinReward::OnWin(int32_t levelIndex) {
    Rewards& rewards = GetScene().Service<Rewards>();
    const int runners = static_cast<int>(PlayerGroupManager::Instance().CurrentPlayers().size());
    // Earn may add less than the win is worth near the coin cap, so the panel shows and holds back
    // the amount really added.
    _paid = rewards.Earn(Rewards::WinCoins(levelIndex, runners), "win");
    rewards.HoldBackDisplay(_paid);
    // The old percentage is read before AdvanceBar changes it. An unlock resets the stored bar to
    // 0, so the end of the animation is set to 100 by hand: from 80, the bar runs 80 to 100.
    _barFrom = rewards.BarPercent();
    _unlocked = rewards.AdvanceBar();
    _barTo = _unlocked >= 0 ? 100 : rewards.BarPercent();
    // No look was left to win before this level. When this win unlocks the last one, _unlocked is
    // set and the bar still plays its final stretch.
    if (rewards.BarLook() < 0 && _unlocked < 0) _barFrom = _barTo = 100;
}

void WinReward::OnWear() {
    // With nothing unlocked _unlocked is -1, which Wear refuses, so the button is left as it is.
    if (!GetScene().Service<Rewards>().Wear(_unlocked)) return;
    if (Button* wear = _wear.Get()) {
        wear->SetInteractable(false);
        if (Transform* label = wear->GetTransform().Find("Label"))
            if (auto* text = label->GetGameObject().GetComponent<Text>()) text->SetText("WORN");
    }
}

void WinReward::OnAfterFrame() {
    const bool shown = _amount && _amount->GetGameObject().ActiveInHierarchy();
    if (shown && !_shown) Begin();
    if (!shown && _shown) Finish();
    _shown = shown;
    if (!_running) return;
    _time += GetScene().GetTime().unscaledDeltaTime;
    Animate(_time);
}

void WinReward::Begin() {
    _running = true;
    _time = 0.0f;
    _stepsPlayed = _landed = 0;
    if (_amount) _amount->SetText("+0");
    ShowBar(static_cast<float>(_barFrom));
    if (_newLook) _newLook->SetActive(false);
    for (auto& coin : _flyCoins)
        if (coin) coin->GetGameObject().SetActive(false);
}

void WinReward::Finish() {
    Rewards& rewards = GetScene().Service<Rewards>();
    // Hiding the panel mid-flight releases the whole payment, so the counter catches up at once.
    // Shares already released do no harm, since the held-back amount stops at zero.
    rewards.ReleaseDisplay(_paid);
    for (auto& coin : _flyCoins)
        if (coin) coin->GetGameObject().SetActive(false);
    _running = false;
    _paid = 0;
}

// Gives the centre of `of` measured from the lower corner (min) of `in`, turned from screen pixels
// into canvas units: a centre at (900, 500), a corner at (100, 100) and a scale of 2 give (400,
// 200). A missing or zero scale counts as 1, which avoids dividing by zero.
glm::vec2 WinReward::CanvasPoint(const RectTransform& of, const RectTransform& in) const {
    const Canvas* canvas = in.GetCanvas();
    const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    return (of.ScreenRect().Center() - in.ScreenRect().min) / scale;
}

void WinReward::Animate(float t) {
    Rewards& rewards = GetScene().Service<Rewards>();
    const int steps = std::max(_steps, 1);
    // The count-up, one sound a step, each a little higher.
    const int step = std::min(steps, static_cast<int>(t / _stepTime));
    // A long frame can cover several steps, and the loop plays each one it passed. Multiplying
    // before dividing makes the last step land exactly on _paid: 160 coins in 8 steps show 60 at
    // step 3 and 160 at step 8.
    while (_stepsPlayed < step) {
        ++_stepsPlayed;
        if (_amount)
            _amount->SetText("+" + std::to_string(static_cast<int64_t>(_paid) * _stepsPlayed / steps));
        GetScene().Service<AudioService>().Play(_coin, 0.8f, 1.0f + 0.03f * static_cast<float>(_stepsPlayed));
    }
    // The coins fly along an arc dipping below the top row (both ends sit in it) to the counter, which
    // takes in its share as each one lands.
    const float flyStart = static_cast<float>(steps) * _stepTime;
    const int count = static_cast<int>(_flyCoins.size());
    for (int i = 0; i < count; ++i) {
        RectTransform* coin = _flyCoins[static_cast<size_t>(i)].Get();
        Transform* parent = coin ? coin->GetTransform().Parent() : nullptr;
        auto* space = parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
        if (!coin || !space || !_amount || !_counterTarget) continue;
        // Progress of coin i, negative until its turn comes. With flyStart 1.0, a stagger of 0.1
        // and a flight of 0.5 seconds, coin 2 is at (1.45 - 1.0 - 0.2) / 0.5 = 0.5 when t is 1.45.
        const float f = (t - flyStart - _flyStagger * static_cast<float>(i)) / _flyTime;
        const bool flying = f >= 0.0f && f < 1.0f && _paid > 0;
        coin->GetGameObject().SetActive(flying);
        if (flying) {
            const glm::vec2 from = CanvasPoint(*_amount->GetComponent<RectTransform>(), *space);
            const glm::vec2 to = CanvasPoint(*_counterTarget, *space);
            // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time
            // covers half. The sine dip is deepest there, at 160 units, and zero at both ends.
            const float e = f * f * (3.0f - 2.0f * f);
            // Anchoring to the parent's lower corner matches the origin CanvasPoint measures from.
            coin->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
            coin->SetAnchoredPosition(from + (to - from) * e +
                                      glm::vec2(0.0f, -160.0f * std::sin(f * 3.14159f)));
        }
        // _landed lets each coin hand over its share once, although f stays at or above 1 on later
        // frames.
        if (f >= 1.0f && _landed <= i) {
            _landed = i + 1;
            rewards.ReleaseDisplay(_paid / std::max(count, 1));
        }
    }
    const float flyEnd = flyStart + _flyStagger * static_cast<float>(std::max(count - 1, 0)) + _flyTime;
    // This covers what the shares leave over: 160 coins over 6 flying coins release 26 each, 156
    // in all, and the last 4 here. It also covers coins skipped above. Repeating it each frame
    // just keeps the held-back amount at zero.
    if (t >= flyEnd) rewards.ReleaseDisplay(_paid);
    // Then the bar towards the next look fills, and a full one reveals the look.
    const float b = std::clamp((t - flyEnd) / _barTime, 0.0f, 1.0f);
    if (t >= flyEnd) ShowBar(static_cast<float>(_barFrom) + static_cast<float>(_barTo - _barFrom) * b);
    // The ActiveSelf check makes the reveal run once, as activating the object turns the condition
    // off.
    if (b >= 1.0f && _unlocked >= 0 && _newLook && !_newLook->ActiveSelf()) {
        const RunnerLookInfo& look = Looks::All()[static_cast<size_t>(_unlocked)];
        _newLook->SetActive(true);
        if (_newLookText) _newLookText->SetText(look.name + " unlocked!");
        if (_newLookSwatch) _newLookSwatch->SetColor(look.body);
        if (Button* wear = _wear.Get()) {
            wear->SetInteractable(rewards.Worn() != _unlocked);
            if (Transform* label = wear->GetTransform().Find("Label"))
                if (auto* text = label->GetGameObject().GetComponent<Text>())
                    text->SetText(rewards.Worn() == _unlocked ? "WORN" : "WEAR");
        }
        GetScene().Service<AudioService>().Play(_coin, 1.0f, 1.5f);
    }
    // The reveal pops in.
    if (_newLookSwatch && _unlocked >= 0) {
        const float p = std::clamp((t - flyEnd - _barTime) / 0.35f, 0.0f, 1.0f);
        // Grows from 0.3 to 1 with a sine bump on top: 0.9 at p = 0.5, slightly over full size at
        // 0.8 (about 1.007), then exactly 1.
        const float pop = p < 1.0f ? 0.3f + 0.7f * p + 0.25f * std::sin(p * 3.14159f) : 1.0f;
        _newLookSwatch->GetComponent<RectTransform>()->SetSizeDelta(_swatchSize * pop);
    }
}

void WinReward::ShowBar(float percent) {
    // BarPercent stays below 100, so a start of 100 comes from OnWin finding no look left to win.
    const bool allOwned = _barFrom == 100 && _barTo == 100 && _unlocked < 0;
    if (_bar) _bar->SetValue(percent / 100.0f);
    if (_barText)
        _barText->SetText(allOwned ? "Every look unlocked!"
                                   : "New look " + std::to_string(static_cast<int>(percent)) + "%");
}
