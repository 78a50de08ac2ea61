/*
 * Shows the crowd's size above its centre and short-lived "+N" labels where players were added.
 * Added players arrive as events and only fill a slot in _pops. OnAfterFrame does all the drawing:
 * it compares the group's size with the last one seen, advances the timers and sends the counter
 * and the labels through Place, which turns a world point into a canvas position. OnStart has to
 * run first, since it sizes the slots and records the look that the effects blend from.
 */
#include "ui/CrowdCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/PlayersCenterProvider.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

WR_REGISTER_COMPONENT(CrowdCounter) {
    type.Field("_counter", &CrowdCounter::_counter)
        .Field("_badge", &CrowdCounter::_badge)
        .Field("_popTexts", &CrowdCounter::_popTexts)
        .Field("_hiddenWith", &CrowdCounter::_hiddenWith)
        .Field("_height", &CrowdCounter::_height)
        .Field("_roomBelow", &CrowdCounter::_roomBelow)
        .Field("_popScale", &CrowdCounter::_popScale)
        .Field("_popTime", &CrowdCounter::_popTime)
        .Field("_flashColor", &CrowdCounter::_flashColor)
        .Field("_flashBadgeColor", &CrowdCounter::_flashBadgeColor)
        .Field("_flashTime", &CrowdCounter::_flashTime)
        .Field("_popHeight", &CrowdCounter::_popHeight)
        .Field("_popSide", &CrowdCounter::_popSide)
        .Field("_popRise", &CrowdCounter::_popRise)
        .Field("_popRiseTime", &CrowdCounter::_popRiseTime)
        .Field("_popLife", &CrowdCounter::_popLife)
        .Field("_popMergeTime", &CrowdCounter::_popMergeTime)
        .Field("_popMergeDistance", &CrowdCounter::_popMergeDistance);
}

void CrowdCounter::OnStart() {
    _group = &PlayerGroupManager::Instance();
    _centre = &PlayersCenterProvider::Instance();
    _creation = &PlayerCreationManager::Instance();
    _addedSubscription = _creation->PlayerAddedEvent.Listen(this, &CrowdCounter::OnPlayerAdded);
    GameFlowEvents& flow = GetScene().Service<GameFlowEvents>();
    _won = flow.LevelCompletedEvent.Listen(this, &CrowdCounter::OnLevelOver);
    _lost = flow.LevelFailEvent.Listen(this, &CrowdCounter::OnLevelOver);
    _started = flow.LevelStartEvent.Listen(this, &CrowdCounter::OnLevelStart);
    _restarted = flow.LevelRestartEvent.Listen(this, &CrowdCounter::OnLevelStart);
    // Taken before OnAfterFrame first blends, so each pulse and flash starts from the unaltered
    // look and does not build on the previous frame's.
    if (_badge) _badgeColor = _badge->Color();
    if (_counter) {
        _baseSize = _counter->FontSize();
        _baseColor = _counter->Color();
        _counter->SetText("");
    }
    // Slot i drives label i, so both lists keep the same length.
    _pops.resize(_popTexts.size());
    for (auto& text : _popTexts)
        if (text) text->SetText("");
}

void CrowdCounter::OnPlayerAdded(glm::vec3 where, bool byGate) {
    // Without slots the search below would end in writing through the end iterator.
    if (_pops.empty()) return;
    if (byGate)
        for (Pop& p : _pops)
            if (p.live && p.sinceAdd < _popMergeTime && glm::length(p.anchor - where) < _popMergeDistance) {
                // Anchor and age stay, so the label neither jumps nor rises again; only its fade
                // restarts. Three quick gate additions near one spot read "+3".
                ++p.count;
                p.sinceAdd = 0.0f;
                return;
            }
    // A free label, else the one that has been up longest.
    auto slot = std::find_if(_pops.begin(), _pops.end(), [](const Pop& p) { return !p.live; });
    if (slot == _pops.end())
        slot = std::max_element(_pops.begin(), _pops.end(),
                                [](const Pop& a, const Pop& b) { return a.sinceAdd < b.sinceAdd; });
    *slot = {where, 1, 0.0f, 0.0f, true};
}

// Returns false if there is no camera or canvas, or the point is not beyond the near plane;
// callers then blank their text.
bool CrowdCounter::Place(RectTransform& rect, const glm::vec3& world, glm::vec2 shift, float below) const {
    const Camera* camera = Camera::Main(GetScene());
    const Canvas* canvas = rect.GetCanvas();
    if (!camera || !canvas) return false;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    if (screen.z <= camera->NearClip()) return false;
    const float scale = std::max(canvas->ScaleFactor(), 1e-6f);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    // Pixels become canvas units: at scale 2, a screen x of 600 gives 300 before the shift.
    glm::vec2 at = glm::vec2(screen.x, screen.y) / scale + shift;
    const UiRect safe = canvas->SafeRect();
    const glm::vec2 half = rect.SizeDelta() * 0.5f;
    const glm::vec2 lo = safe.min / scale + half + glm::vec2(0.0f, below);
    // Keeps the upper bound from falling under the lower one when the safe area is too small for
    // the rect; the lower bound then wins.
    const glm::vec2 hi = glm::max(safe.max / scale - half, lo);
    rect.SetAnchoredPosition(glm::clamp(at, lo, hi));
    return true;
}

void CrowdCounter::OnAfterFrame() {
    // Unscaled time keeps the effects at normal speed while the game is slowed.
    const float dt = GetScene().GetTime().unscaledDeltaTime;
    const size_t count = _group ? _group->CurrentPlayers().size() : 0;
    // Only the net change between frames counts: 10 to 9 flashes, but one joining and one leaving
    // in the same frame does nothing.
    if (count > _lastCount) _pulse = 0.0f;
    if (count < _lastCount && count > 0) _flash = 0.0f;
    _lastCount = count;
    _pulse += dt;
    _flash += dt;

    if (Text* text = _counter.Get()) {
        const bool hidden =
            count == 0 || _levelOver || (_hiddenWith && _hiddenWith->GetGameObject().ActiveInHierarchy());
        // The number and its badge move together: the badge's object carries the placement.
        Image* badge = _badge.Get();
        auto* rect = (badge ? badge->GetGameObject() : text->GetGameObject()).GetComponent<RectTransform>();
        const glm::vec3 centre = _centre ? _centre->LastCenter() : glm::vec3(0.0f);
        const bool shown =
            !hidden && rect && Place(*rect, centre + glm::vec3(0.0f, _height, 0.0f), {}, _roomBelow);
        // Falls linearly from 1 to 0: 0.1 into a _flashTime of 0.4 gives 0.75. A zero time fails
        // the test, so nothing is divided by it.
        const float flash = _flash < _flashTime ? 1.0f - _flash / _flashTime : 0.0f;
        if (badge)
            badge->SetColor(shown ? _badgeColor + (_flashBadgeColor - _badgeColor) * flash
                                  : glm::vec4(glm::vec3(_badgeColor), 0.0f));
        if (!shown) {
            text->SetText("");
        } else {
            text->SetText(std::to_string(count));
            // Half a sine wave: the size swells to _popScale times the base midway and is back at
            // the end.
            const float pulse = _pulse < _popTime ? std::sin(3.14159265f * _pulse / _popTime) : 0.0f;
            text->SetFontSize(_baseSize * (1.0f + (_popScale - 1.0f) * pulse));
            text->SetColor(_baseColor + (_flashColor - _baseColor) * flash);
        }
    }

    for (size_t i = 0; i < _pops.size(); ++i) {
        Pop& pop = _pops[i];
        Text* text = _popTexts[i].Get();
        if (!text) continue;
        auto* rect = text->GetComponent<RectTransform>();
        if (pop.live) {
            pop.age += dt;
            pop.sinceAdd += dt;
        }
        if (pop.live && pop.sinceAdd >= _popLife) pop.live = false;
        // A label that can't be placed is only blanked; its slot stays live and ages, so it may
        // reappear.
        if (!pop.live || !rect ||
            !Place(*rect, pop.anchor + glm::vec3(0.0f, _popHeight, 0.0f),
                   {_popSide, _popRise * std::min(pop.age, _popRiseTime)})) {
            text->SetText("");
            continue;
        }
        text->SetText("+" + std::to_string(pop.count));
        // Squared so the label stays readable for longer: halfway through its life alpha is still
        // 0.75.
        const float fade = pop.sinceAdd / _popLife;
        text->SetAlpha(1.0f - fade * fade);
    }
}
