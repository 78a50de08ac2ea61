/*
 * Turns the object a little each frame in proportion to the frame time; the speed factor starts at
 * 0, so nothing moves until it is raised.
 */
#include "camera/Rotator.h"

#include "core/Maths.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(Rotator) {
    type.Field("_rotationAnglePerSecond", &Rotator::_rotationAnglePerSecond)
        .Field("speedFactor", &Rotator::speedFactor)
        .Slider(0, 1)
        .Field("_axis", &Rotator::_axis);
}

void Rotator::OnFrame() {
    // The sign is flipped: 90 degrees per second at factor 0.5 over 0.02 seconds gives -0.9
    // degrees.
    const float degrees = -(_rotationAnglePerSecond * speedFactor * GetTime().deltaTime);
    if (degrees == 0.0f) return;
    Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * Maths::AngleAxis(degrees, _axis));
}
