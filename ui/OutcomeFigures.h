#pragma once
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class PlayerGroupManager;
class Text;

// The figures on the outcome screens: how far the player got on the loss screen ("You got 57%", from the
// last progress the bar showed before it was cleared) and how many runners made it on the win panel
// (the crowd when the panel comes up).
class OutcomeFigures : public Component {
    WR_COMPONENT(OutcomeFigures)

    void OnStart() override;
    void OnAfterFrame() override;

private:
    void OnProgress(float progress) { _progress = progress; }
    void OnLevelStart(int32_t) { _progress = 0.0f; }
    void OnLoss(int32_t level);

    Ref<Text> _lossFigure;
    Ref<Text> _winFigure;

    std::vector<Subscription> _subscriptions; // to the game flow's events
    Ref<PlayerGroupManager> _group;
    float _progress = 0.0f;
    bool _winShown = false;
};
