#pragma once
#include <glm/vec2.hpp>

#include "input/AbstractInputController.h"

class Camera;

// Feeds the tap, move and release events from the first touch on the screen, at most one per frame.
class MouseInputController : public AbstractInputController {
    WR_COMPONENT(MouseInputController)

    void Reset() override;

    void OnCreated() override;
    void OnFrame() override;

private:
    glm::vec3 GetMousePosition(const glm::vec2& screen);

    Ref<Camera> _camera;
};
