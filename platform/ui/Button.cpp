/*
 * Tracks whether a button can be pressed, picks its tint and raises the click events.
 */
#include "platform/ui/Button.h"

#include "platform/scene/Scene.h"
#include "platform/ui/UiEventSystem.h"

WR_REGISTER_COMPONENT(Button) {
    type.Field("_interactable", &Button::_interactable);
    type.Field("_normalTint", &Button::_normalTint);
    type.Field("_pressedTint", &Button::_pressedTint);
    type.Field("_disabledTint", &Button::_disabledTint);
}

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Without this, a button disabled during a touch would show the pressed tint once enabled
    // again.
    if (!interactable) _pressed = false;
}

const glm::vec4& Button::StateTint() const {
    if (!_interactable) return _disabledTint;
    return _pressed ? _pressedTint : _normalTint;
}

void Button::Press() {
    if (!_interactable || !IsActiveAndEnabled()) return;
    ClickedEvent.Raise();
    // The button's own listeners run before the interface-wide event, which is skipped when the
    // scene has no UiEventSystem.
    if (auto* ui = GetScene().FindService<UiEventSystem>()) ui->ButtonPressedEvent.Raise();
}
