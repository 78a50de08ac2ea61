/*
 * Places the finish line by turning it first and then moving it, because the offset is rotated by
 * the new rotation.
 */
#include "flow/FinishLine.h"

#include "core/Maths.h"

WR_REGISTER_COMPONENT(FinishLine) {
    type.Field("_relativeOffset", &FinishLine::_relativeOffset);
}

void FinishLine::Init(const glm::vec3& position, const glm::vec3& forward) {
    Transform& t = GetTransform();
    t.SetRotation(Maths::LookRotation(Maths::Normalize(forward), Maths::Up));
    t.SetPosition(position + t.Rotation() * _relativeOffset);
}
