#pragma once
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace TweenTextExtensions {
// A manually stepped, out-quad tween of a number from `startValue` to `endValue` over `duration` seconds,
// shown in `text` rounded to the nearest whole number. It moves only when TweenManualUpdater steps it and
// stops once the text is destroyed.
Tween AnimateNumberText(Text& text, double startValue, double endValue, float duration);
} // namespace TweenTextExtensions
