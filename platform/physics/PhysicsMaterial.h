#pragma once
#include <cstdint>

// How the values of two touching colliders are joined; of two different rules the later one in this
// list wins.
enum class CombineMode : int32_t { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface response of a collider.
struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;
    CombineMode frictionCombine = CombineMode::Average;
    CombineMode bounceCombine = CombineMode::Average;

    static float Combine(float a, CombineMode ma, float b, CombineMode mb);
};
