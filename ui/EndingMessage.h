#pragma once
#include <string>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/ui/Text.h"

// Says once, on the win of the last level of the catalogue, that every hand-made level is done
// ("20 levels done! New roads ahead"); generated levels follow.
class EndingMessage : public Component {
    WR_COMPONENT(EndingMessage)

    void OnFrame() override;

private:
    void OnLevelCompleted(int32_t levelIndex);

    Ref<Text> _message;
    std::string _format = "{} levels done! New roads ahead"; // {} becomes the number of levels
    float _seconds = 4.0f;                                   // how long it shows, in real time

    Subscription _completedSubscription; // taken in the first frame
    float _left = 0.0f;
};
