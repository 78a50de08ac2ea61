/*
 * Polls the displayed coin total after each frame and rewrites the label when it differs from the
 * number shown. Two timers count up from a large start value, so the swell and the red flash stay
 * idle until a rise or a refused buy sets one to zero.
 */
#include "meta/CoinCounter.h"

#include <cmath>
#include <string>

#include "meta/Rewards.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

WR_REGISTER_COMPONENT(CoinCounter) {
    type.Field("_amount", &CoinCounter::_amount)
        .Field("_refusedColor", &CoinCounter::_refusedColor)
        .Field("_pulseTime", &CoinCounter::_pulseTime)
        .Field("_flashTime", &CoinCounter::_flashTime);
}

void CoinCounter::OnStart() {
    if (_amount) {
        _baseColor = _amount->Color();
        _baseSize = _amount->FontSize();
    }
    _refused = GetScene().Service<Rewards>().RefusedEvent.Listen(this, &CoinCounter::OnRefused);
}

void CoinCounter::OnRefused(int32_t) {
    _flash = 0.0f;
}

void CoinCounter::OnAfterFrame() {
    const float dt = GetScene().GetTime().unscaledDeltaTime;
    const int64_t coins = GetScene().Service<Rewards>().DisplayedCoins();
    // The shown number starts at -1, so the first frame fills in the text without a swell.
    if (coins > _shown && _shown >= 0) _pulse = 0.0f;
    if (coins != _shown && _amount) _amount->SetText(std::to_string(coins));
    _shown = coins;
    _pulse += dt;
    _flash += dt;
    if (Text* text = _amount.Get()) {
        const float t = _pulse / _pulseTime;
        // Half a sine wave: at t = 0.5 the text is 1.25 times its base size, and by t = 1 it is
        // back.
        text->SetFontSize(_baseSize * (t < 1.0f ? 1.0f + 0.25f * std::sin(t * 3.14159265f) : 1.0f));
        text->SetColor(_flash < _flashTime ? _refusedColor : _baseColor);
    }
}
