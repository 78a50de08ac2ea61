/*
 * Polls the first touch each frame and raises a tap, move or release event according to its phase,
 * with the screen point mapped into the camera's frame.
 */
#include "input/MouseInputController.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(MouseInputController) {
    type.Field("IsInputEnabled", &MouseInputController::IsInputEnabled);
}

void MouseInputController::OnCreated() {
    _camera = Camera::Main(GetScene());
}

// A reset also switches input off, so it has to be enabled again before events flow.
void MouseInputController::Reset() {
    AbstractInputController::Reset();
    IsInputEnabled = false;
}

void MouseInputController::OnFrame() {
    const Input& input = GetScene().Service<Input>();
    if (!IsInputEnabled || input.TouchCount() == 0) return;
    const Touch& touch = input.GetTouch(0);
    switch (touch.phase) {
    case TouchPhase::Began:
        OnTap(GetMousePosition(touch.position));
        break;
    case TouchPhase::Moved:
        OnMove(GetMousePosition(touch.position));
        break;
    case TouchPhase::Ended:
        OnRelease(GetMousePosition(touch.position));
        break;
    default:
        break;
    }
}

glm::vec3 MouseInputController::GetMousePosition(const glm::vec2& screen) {
    // Looks again if the camera found at creation is gone; with no camera at all, the raw screen
    // point is passed on.
    if (!_camera) _camera = Camera::Main(GetScene());
    const Camera* camera = _camera.Get();
    if (!camera) return {screen.x, screen.y, 0.0f};
    const float h = camera->GetTransform().Position().y;
    const glm::vec3 world = camera->ScreenPointToWorldPoint({screen.x, screen.y, h});
    const glm::vec3 local = camera->GetTransform().InverseTransformPoint(world);
    // The camera's height served as the depth above and is taken off again here, while local y
    // becomes the third component: local (1, 2, 10) with h = 10 gives (1, 0, 2).
    return {local.x, local.z - h, local.y};
}
