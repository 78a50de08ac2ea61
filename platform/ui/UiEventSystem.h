#pragma once
#include <glm/vec2.hpp>
#include <map>
#include <vector>

#include "core/Event.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneService.h"

class Button;
class GameObject;

// Touch handling for the user interface: finds the topmost element under a point (canvases by sort
// order, then later siblings and children above earlier ones) and turns touches into button presses.
// A press is a touch that begins on an interactable button and ends on the same one while it is still
// interactable; presses are raised as the frame's input is read.
class UiEventSystem : public SceneService {
public:
    explicit UiEventSystem(Scene& scene);

    // Any button of the scene was pressed (after its own ClickedEvent): for a click sound.
    Event<> ButtonPressedEvent;

    // The topmost element taking touches at `screenPoint` (pixels, origin bottom left), or null.
    GameObject* Raycast(const glm::vec2& screenPoint) const;
    // The button that a touch at `screenPoint` reaches: the topmost element's own or its nearest ancestor's.
    Button* ButtonAt(const glm::vec2& screenPoint) const;
    // True when there is a touch and the first one is over an element that takes touches.
    bool IsPointerOverUi() const;

    void OnReadInput() override;

private:
    void CollectTargets(GameObject& object, std::vector<GameObject*>& out) const;

    std::map<int, Ref<Button>> _held; // finger id -> the button its touch began on
};
