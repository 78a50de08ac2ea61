/*
 * Describes a surface's fields for loading and joins the values of two surfaces.
 */
#include "platform/physics/PhysicsMaterial.h"

#include <algorithm>

#include "platform/data/Reflection.h"

WR_REGISTER_RECORD(PhysicsMaterial) {
    record.Field("friction", &PhysicsMaterial::friction)
        .Field("bounciness", &PhysicsMaterial::bounciness)
        .Field("frictionCombine", &PhysicsMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicsMaterial::bounceCombine);
}

// The larger enum value wins, so the order of the arguments does not matter: 0.5 with Average
// against 0.8 with Multiply gives 0.4.
float PhysicsMaterial::Combine(float a, CombineMode ma, float b, CombineMode mb) {
    switch (std::max(ma, mb)) {
    case CombineMode::Minimum:
        return std::min(a, b);
    case CombineMode::Multiply:
        return a * b;
    case CombineMode::Maximum:
        return std::max(a, b);
    case CombineMode::Average:
        break;
    }
    return (a + b) * 0.5f;
}
