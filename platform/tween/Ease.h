#pragma once

// The standard easing curves. `Unset` takes the library-wide default when a tween is created.
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased fraction for a time fraction t in 0..1 (t is clamped). Every curve maps 0 to 0 and 1 to 1;
// back and elastic curves leave 0..1 in between. `Unset` reads as out-quad.
float EaseValue(Ease ease, float t);
