#pragma once

class Random;

// A pair of bounds; a max below min is raised to min.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    FloatRange() = default;
    explicit FloatRange(float value) : min(value), max(value) {}
    FloatRange(float lo, float hi) : min(lo), max(hi < lo ? lo : hi) {}

    // Uniform between the bounds, both included, drawn from the given generator.
    float RandomValueInRange(Random& random) const;
    float Lerp(float t) const;
    float InverseLerp(float value) const;
};
