/*
 * Draws one timed line per frame from the last position to the present one; the overlapping
 * lifetimes of these segments make up the trail.
 */
#include "devtools/DrawPath.h"

#include "platform/debug/DebugDraw.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(DrawPath) {
    type.Field("_color", &DrawPath::_color);
}

void DrawPath::OnCreated() {
    _previousPosition = GetTransform().Position();
}

void DrawPath::OnFrame() {
    const glm::vec3 position = GetTransform().Position();
    GetScene().Service<DebugDraw>().DrawTimedLine(position, _previousPosition, _color, TrailSeconds);
    _previousPosition = position;
}
