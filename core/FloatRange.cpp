/*
 * Draws from and interpolates between the two bounds through Random and Maths, which keep results
 * within their limits.
 */
#include "core/FloatRange.h"

#include "core/Maths.h"
#include "core/Random.h"

float FloatRange::RandomValueInRange(Random& random) const {
    return random.Range(min, max);
}

float FloatRange::Lerp(float t) const {
    return Maths::Lerp(min, max, t);
}

float FloatRange::InverseLerp(float value) const {
    return Maths::InverseLerp(min, max, value);
}
