#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "platform/ui/TextAlignment.h"

class Scene;

// One thing the interface draws, in screen pixels (origin at the bottom left), in drawing order.
struct InterfaceShape {
    enum class Kind { Rect, Image, Text };
    Kind kind = Kind::Rect;
    glm::vec2 min{0.0f}, max{0.0f};
    float radius = 0.0f;   // corner radius of a rect, pixels
    float softness = 0.0f; // blur width of a rect's edge (shadows), pixels
    glm::vec4 color{1.0f};
    std::string texture;   // images
    std::string text;      // texts; lines split at '\n'
    float fontSize = 0.0f; // pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
};

// The interface of every canvas as shapes: canvases by sort order, each canvas's tree depth first so that
// later siblings and children draw above earlier ones. Buttons stand on a darker lip and sink onto it while
// pressed; a button that is not interactable is drawn greyed and faded, labels included. Sliders are a
// rounded track with the filled part inside it.
std::vector<InterfaceShape> BuildInterfaceShapes(Scene& scene);
