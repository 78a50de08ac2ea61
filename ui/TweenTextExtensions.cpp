/*
 * Builds a tween around a number on the heap, shared by the getter and setter lambdas so that it
 * outlives the call.
 */
#include "ui/TweenTextExtensions.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/tween/Tweens.h"

namespace TweenTextExtensions {
Tween AnimateNumberText(Text& text, double startValue, double endValue, float duration) {
    auto value = std::make_shared<double>(startValue);
    Text* target = &text;
    Tween tween = Tweens::To<double>(
        text.GetScene(), [value] { return *value; },
        [value, target](double v) {
            *value = v;
            // Halves round away from zero: 2.5 shows 3 and -2.5 shows -3.
            target->SetText(std::to_string(std::llround(v)));
        },
        endValue, duration, &text);
    tween.ChangeStartValue(startValue);
    return tween.SetEase(Ease::OutQuad).SetUpdate(UpdateType::Manual);
}
} // namespace TweenTextExtensions
