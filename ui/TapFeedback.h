#pragma once
#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/ui/Text.h"

class PlayerDirectionManager;

// A short word after each turning tap: how the tap's moment compared with the marker's arrow (Early,
// Good, Perfect!, Late). It is a screen text hung under the crowd counter's badge, so it follows the crowd
// and never slips under the badge, and it fades out.
class TapFeedback : public Component {
    WR_COMPONENT(TapFeedback)

    void OnFrame() override;

    const std::string& Shown() const;

private:
    void OnTap();

    Ref<Text> _word;
    float _seconds = 0.9f; // how long a word shows, in real time
    float _fade = 0.3f;    // the last part of it, fading out
    glm::vec4 _goodColor{1.0f};
    glm::vec4 _missColor{1.0f};

    PlayerDirectionManager* _directions = nullptr; // found once in the scene
    Subscription _tapSubscription;
    float _left = 0.0f;
};
