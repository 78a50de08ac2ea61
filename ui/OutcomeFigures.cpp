/*
 * Writes the figures of the outcome screens. Progress events keep the latest value in `_progress`,
 * which a loss turns into a percentage and a level start or restart sets to zero. The win figure
 * follows no event: OnAfterFrame watches for its text becoming visible.
 */
#include "ui/OutcomeFigures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

WR_REGISTER_COMPONENT(OutcomeFigures) {
    type.Field("_lossFigure", &OutcomeFigures::_lossFigure).Field("_winFigure", &OutcomeFigures::_winFigure);
}

void OutcomeFigures::OnStart() {
    GameFlowEvents& flow = GetScene().Service<GameFlowEvents>();
    _subscriptions.push_back(flow.LevelProgressUpdateEvent.Listen(this, &OutcomeFigures::OnProgress));
    _subscriptions.push_back(flow.LevelStartEvent.Listen(this, &OutcomeFigures::OnLevelStart));
    _subscriptions.push_back(flow.LevelRestartEvent.Listen(this, &OutcomeFigures::OnLevelStart));
    _subscriptions.push_back(flow.LevelFailEvent.Listen(this, &OutcomeFigures::OnLoss));
    _group = &PlayerGroupManager::Instance();
}

void OutcomeFigures::OnLoss(int32_t) {
    // Cut toward zero, as the bar's percentage is.
    const float percent =
        std::isfinite(_progress) ? std::trunc(std::clamp(_progress, 0.0f, 1.0f) * 100.0f) : 0.0f;
    // Already a whole number from 0 to 100 here: a progress of 0.579 gives 57, and NaN or infinity
    // gives 0.
    if (_lossFigure) _lossFigure->SetText("You got " + std::to_string(static_cast<int>(percent)) + "%");
}

void OutcomeFigures::OnAfterFrame() {
    Text* text = _winFigure.Get();
    const bool shown = text && text->GetGameObject().ActiveInHierarchy();
    // Written once per appearance, so the number stays put if the crowd changes while the panel is
    // up.
    if (shown && !_winShown) {
        const size_t n = _group ? _group->CurrentPlayers().size() : 0;
        text->SetText(std::to_string(n) + (n == 1 ? " runner made it!" : " runners made it!"));
    }
    _winShown = shown;
}
