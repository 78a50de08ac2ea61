#pragma once
#include <glm/vec3.hpp>

#include "core/Event.h"
#include "platform/data/Reflection.h"

// Common base of the input controllers: a tap, a move and a release, and an on/off switch. Not abstract:
// the screens hold a controller by this type. The events carry touches as well as the mouse: a
// MouseTapEvent is any touch or click that began.
class AbstractInputController : public Component {
public:
    Event<glm::vec3> MouseTapEvent;
    Event<glm::vec3> MouseMoveEvent;
    Event<glm::vec3> MouseReleaseEvent;
    // Off unless set in the scene; the tutorial switches it at each level load.
    bool IsInputEnabled = false;

    virtual void Reset() {}

protected:
    void OnTap(const glm::vec3& position) { MouseTapEvent.Raise(position); }
    void OnMove(const glm::vec3& position) { MouseMoveEvent.Raise(position); }
    void OnRelease(const glm::vec3& position) { MouseReleaseEvent.Raise(position); }
};
