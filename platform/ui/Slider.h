#pragma once
#include "platform/data/Reflection.h"
#include "platform/ui/UiRect.h"

// A horizontal bar filled from the left up to its value within [_minValue, _maxValue].
class Slider : public Component {
    WR_COMPONENT(Slider)

    float Value() const { return _value; }
    // Clamped to the slider's range.
    void SetValue(float value);
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // The value as a fraction of the range (0 when the range is empty).
    float NormalizedValue() const;
    // The filled part of the slider's rectangle, in screen pixels.
    UiRect FillRect() const;
    const glm::vec4& FillColor() const { return _fillColor; }
    const glm::vec4& BackgroundColor() const { return _backgroundColor; }

private:
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    glm::vec4 _fillColor{1.0f};
    glm::vec4 _backgroundColor{0.0f, 0.0f, 0.0f, 0.35f};
};
