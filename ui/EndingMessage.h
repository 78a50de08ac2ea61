#pragma once
#include <string>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/ui/Text.h"

class GameManager;

// Says once, on the win of the last level of the catalogue, that every authored level is done
// ("All 20 levels done!"); the levels that follow are picked at random from the catalogue.
class EndingMessage : public Component {
    WR_COMPONENT(EndingMessage)

    void OnFrame() override;

private:
    void OnLevelCompleted(int32_t levelIndex);

    Ref<Text> _message;
    std::string _format = "All {} levels done!"; // {} becomes the number of levels
    float _seconds = 4.0f;                       // how long it shows, in real time

    GameManager* _game = nullptr; // found once in the scene
    Subscription _completedSubscription;
    float _left = 0.0f;
};
