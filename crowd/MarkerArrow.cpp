/*
 * Turns the road arrow at creation and afterwards measures points against it along and across the
 * marker's flat heading. The arrow's position is worked out from the marker's transform and
 * `_arrowAhead`, not read from the arrow object, so the measurements work without one.
 */
#include "crowd/MarkerArrow.h"

#include <cmath>

#include "core/Maths.h"
#include "crowd/ChangeDirectionInfoProvider.h"

WR_REGISTER_COMPONENT(MarkerArrow) {
    type.Field("_arrow", &MarkerArrow::_arrow)
        .Field("_arrowAhead", &MarkerArrow::_arrowAhead)
        .Field("_windowBefore", &MarkerArrow::_windowBefore)
        .Field("_windowAfter", &MarkerArrow::_windowAfter);
}

void MarkerArrow::OnCreated() {
    const auto* provider = GetComponent<ChangeDirectionInfoProvider>();
    GameObject* arrow = _arrow.Get();
    if (!provider || !arrow) return;
    const ChangeDirectionData& turn = provider->GetChangeDirectionData();
    const float heading = turn.isLeft ? -turn.angle : turn.angle;
    Transform& t = arrow->GetTransform();
    t.SetLocalPosition({t.LocalPosition().x, t.LocalPosition().y, _arrowAhead});
    // The unturned arrow already shows a right turn of 90 degrees, so that much is taken off: a
    // right 90 gives a yaw of 0, a left 90 gives -180.
    t.SetLocalRotation(Maths::Euler({0.0f, heading - 90.0f, 0.0f}));
}

namespace {
glm::vec3 FlatForward(const Transform& t) {
    const glm::vec3 f = t.Forward();
    return Maths::Normalize(glm::vec3(f.x, 0.0f, f.z));
}
} // namespace

glm::vec3 MarkerArrow::ArrowPosition() const {
    const Transform& t = GetTransform();
    return t.Position() + FlatForward(t) * _arrowAhead;
}

float MarkerArrow::DistancePast(const glm::vec3& point) const {
    const glm::vec3 d = point - ArrowPosition();
    const glm::vec3 f = FlatForward(GetTransform());
    return d.x * f.x + d.z * f.z;
}

float MarkerArrow::DistanceAcross(const glm::vec3& point) const {
    const glm::vec3 d = point - ArrowPosition();
    const glm::vec3 f = FlatForward(GetTransform());
    // The cross product with a unit heading is the sideways distance; fabs drops which side it is.
    return std::fabs(d.x * f.z - d.z * f.x);
}

TapTiming::Grade MarkerArrow::Grade(float distancePast) const {
    const float side = distancePast < 0.0f ? _windowBefore : _windowAfter;
    const float off = std::fabs(distancePast);
    // With a window of 1.5, a tap up to 0.5 away is Perfect and up to 1.5 is Good.
    if (off <= side / 3.0f) return TapTiming::Grade::Perfect;
    if (off <= side) return TapTiming::Grade::Good;
    return distancePast < 0.0f ? TapTiming::Grade::Early : TapTiming::Grade::Late;
}
