#pragma once
#include <glm/vec4.hpp>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class Text;

// The coins held, as a coin and a number at the top of a screen. It shows the coins that have arrived
// (coins still flying from the win panel are not counted yet), swells as the number rises and flashes
// red when a buy is refused.
class CoinCounter : public Component {
    WR_COMPONENT(CoinCounter)

    void OnStart() override;
    void OnAfterFrame() override;

private:
    void OnRefused(int32_t look);

    Ref<Text> _amount;
    glm::vec4 _refusedColor{1.0f, 0.3f, 0.3f, 1.0f};
    float _pulseTime = 0.2f;
    float _flashTime = 0.6f;

    Subscription _refused;
    glm::vec4 _baseColor{1.0f};
    float _baseSize = 0.0f;
    int64_t _shown = -1;
    float _pulse = 1e9f, _flash = 1e9f; // seconds since the last swell and flash
};
