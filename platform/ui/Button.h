#pragma once
#include <glm/vec4.hpp>

#include "core/Event.h"
#include "platform/data/Reflection.h"

// A pressable element. A press is a touch that begins and ends on it while it is interactable; it
// raises ClickedEvent. The renderer tints the button's Image by its state.
class Button : public Component {
    WR_COMPONENT(Button)

    Event<> ClickedEvent;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // A touch that began on the button is held over it.
    bool IsPressed() const { return _pressed; }
    // The tint for the current state: disabled, pressed or normal.
    const glm::vec4& StateTint() const;

    // Called by the interface's touch handling.
    void SetPressed(bool pressed) { _pressed = pressed; }
    void Press();

    void OnDisabled() override { _pressed = false; }

private:
    bool _interactable = true;
    glm::vec4 _normalTint{1.0f};
    glm::vec4 _pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 _disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    bool _pressed = false;
};
