/*
 * Keeps a copy of a sprite's world bounds and draws four lines from it. Creation and tuning
 * changes first look for a renderer, then refresh the copy; drawing reads only the copy.
 */
#include "devtools/BoundryDrower.h"

#include "platform/debug/DebugDraw.h"

WR_REGISTER_COMPONENT(BoundryDrower) {
    type.Field("_target", &BoundryDrower::_target);
    type.Field("_gizmoColor", &BoundryDrower::_gizmoColor);
    type.Button("InitBounds", &BoundryDrower::InitBounds);
}

void BoundryDrower::OnCreated() {
    InitRenderer();
    InitBounds();
}

void BoundryDrower::OnTuningChanged() {
    InitRenderer();
    InitBounds();
}

void BoundryDrower::InitRenderer() {
    // A target that is already set is kept; the lookup on the own object is just the fallback.
    if (!_target) _target = GetComponent<SpriteRenderer>();
}

void BoundryDrower::InitBounds() {
    // Without a target the last bounds stay as they are.
    if (_target) _targetBounds = _target->WorldBounds();
}

void BoundryDrower::OnDrawDebug(DebugDraw& draw) {
    const glm::vec3 m = _targetBounds.center;
    const glm::vec3 e = _targetBounds.extents;
    const glm::vec3 first(m.x - e.x, m.y - e.y, m.z - e.z);
    const glm::vec3 second(m.x - e.x, m.y + e.y, m.z);
    const glm::vec3 third(m.x + e.x, m.y + e.y, m.z + e.z);
    const glm::vec3 fourth(m.x + e.x, m.y - e.y, m.z);
    draw.DrawLine(first, second, _gizmoColor);
    draw.DrawLine(second, third, _gizmoColor);
    draw.DrawLine(third, fourth, _gizmoColor);
    draw.DrawLine(first, fourth, _gizmoColor);
}
