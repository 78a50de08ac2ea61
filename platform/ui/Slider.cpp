/*
 * Keeps a slider's value inside its range and converts it to the filled part of its rectangle.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

WR_REGISTER_COMPONENT(Slider) {
    type.Field("_minValue", &Slider::_minValue);
    type.Field("_maxValue", &Slider::_maxValue);
    type.Field("_value", &Slider::_value);
    type.Field("_fillColor", &Slider::_fillColor);
    type.Field("_backgroundColor", &Slider::_backgroundColor);
}

void Slider::SetValue(float value) {
    const float lo = std::min(_minValue, _maxValue);
    const float hi = std::max(_minValue, _maxValue);
    // std::clamp would pass NaN through, so any non-finite value, infinity included, becomes the
    // lower bound.
    _value = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
}

float Slider::NormalizedValue() const {
    if (_maxValue == _minValue) return 0.0f;
    // A reversed range works too: from 10 down to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

UiRect Slider::FillRect() const {
    const auto* rect = GetComponent<RectTransform>();
    if (!rect) return {};
    UiRect r = rect->ScreenRect();
    r.max.x = r.min.x + (r.max.x - r.min.x) * NormalizedValue();
    return r;
}
