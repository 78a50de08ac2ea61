#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "platform/scene/SceneService.h"

// Developer shapes drawn over the picture while the debug overlay is on. Each frame, with the overlay
// on, it clears the frame's shapes and asks every live component to draw (its OnDrawDebug moment).
// Timed lines live for their duration in scaled game time whether or not the overlay is on.
// The renderer reaches this service in its own constructor, so that the shapes are recorded before
// it draws them in the same render moment.
class DebugDraw : public SceneService {
public:
    struct Line {
        glm::vec3 from, to;
        glm::vec4 color;
    };
    struct Sphere {
        glm::vec3 center;
        float radius;
        glm::vec4 color;
        bool wire;
    };
    struct Label {
        glm::vec3 position;
        std::string text;
        glm::vec4 color;
    };
    struct TimedLine {
        Line line;
        double until; // scaled game time
    };

    using SceneService::SceneService;

    bool OverlayOn() const { return _overlayOn; }
    void SetOverlay(bool on) { _overlayOn = on; }

    void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
    void DrawSphere(const glm::vec3& center, float radius, const glm::vec4& color);
    void DrawWireSphere(const glm::vec3& center, float radius, const glm::vec4& color);
    void DrawText(const glm::vec3& position, std::string text, const glm::vec4& color = glm::vec4(1.0f));
    // A line that stays for `seconds` of game time, drawn by anyone at any moment of the frame.
    void DrawTimedLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float seconds);

    const std::vector<Line>& Lines() const { return _lines; }
    const std::vector<Sphere>& Spheres() const { return _spheres; }
    const std::vector<Label>& Labels() const { return _labels; }
    const std::vector<TimedLine>& TimedLines() const { return _timedLines; }

    // Clears this frame's shapes, drops expired timed lines and, with the overlay on, collects the shapes
    // of every live component.
    void Collect();
    void OnRender() override { Collect(); }

private:
    bool _overlayOn = false;
    std::vector<Line> _lines;
    std::vector<Sphere> _spheres;
    std::vector<Label> _labels;
    std::vector<TimedLine> _timedLines;
};

namespace DebugColors {
constexpr glm::vec4 Red{1, 0, 0, 1};
constexpr glm::vec4 Green{0, 1, 0, 1};
constexpr glm::vec4 Blue{0, 0, 1, 1};
constexpr glm::vec4 Yellow{1, 0.92f, 0.016f, 1};
constexpr glm::vec4 White{1, 1, 1, 1};
} // namespace DebugColors
