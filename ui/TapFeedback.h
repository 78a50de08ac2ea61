#pragma once
#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/ui/WorldText.h"

class PlayerDirectionManager;

// A short word over the crowd after each turning tap: how the tap's moment compared with the marker's
// arrow (Early, Good, Perfect!, Late). It floats above the middle of the crowd, clear of anything shown at
// the crowd's centre, faces the camera and fades out.
class TapFeedback : public Component {
    WR_COMPONENT(TapFeedback)

    void OnFrame() override;

    const std::string& Shown() const;

private:
    void OnTap();

    Ref<WorldText> _word;
    float _height = 3.6f;  // above the crowd's centre, in world units
    float _seconds = 0.9f; // how long a word shows, in real time
    float _fade = 0.3f;    // the last part of it, fading out
    glm::vec4 _goodColor{1.0f};
    glm::vec4 _missColor{1.0f};

    PlayerDirectionManager* _directions = nullptr; // found once in the scene
    Subscription _tapSubscription;
    float _left = 0.0f;
};
