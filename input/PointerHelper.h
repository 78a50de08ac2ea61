#pragma once

class Scene;

// Whether the pointer is on the user interface, for components that must not steer through a button.
namespace PointerHelper {
// True when there is at least one touch and the first one is over an element that takes touches.
bool IsPointerOverUi(Scene& scene);
} // namespace PointerHelper
