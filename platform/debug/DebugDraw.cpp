/*
 * Gathers debug shapes into lists that are read back through the accessors. Lines, spheres and
 * labels last until the next Collect, which empties them and, with the overlay on, lets active
 * components refill them. Timed lines have their own list and expire by the scene clock.
 */
#include "platform/debug/DebugDraw.h"

#include <algorithm>

#include "platform/scene/Scene.h"

void DebugDraw::DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    _lines.push_back({from, to, color});
}

void DebugDraw::DrawSphere(const glm::vec3& center, float radius, const glm::vec4& color) {
    _spheres.push_back({center, radius, color, false});
}

void DebugDraw::DrawWireSphere(const glm::vec3& center, float radius, const glm::vec4& color) {
    _spheres.push_back({center, radius, color, true});
}

void DebugDraw::DrawText(const glm::vec3& position, std::string text, const glm::vec4& color) {
    _labels.push_back({position, std::move(text), color});
}

void DebugDraw::DrawTimedLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color,
                              float seconds) {
    // Stores an end time, not a countdown: 2 seconds requested at time 10 gives 12.
    _timedLines.push_back({{from, to, color}, GetScene().GetTime().time + seconds});
}

void DebugDraw::Collect() {
    _lines.clear();
    _spheres.clear();
    _labels.clear();
    const double now = GetScene().GetTime().time;
    // Comes before the overlay check so that timed lines expire with the overlay off too. A line
    // ending exactly now is kept.
    std::erase_if(_timedLines, [now](const TimedLine& l) { return l.until < now; });
    if (!_overlayOn) return;
    Scene& scene = GetScene();
    for (Component* c : scene.FindAll<Component>())
        if (c->IsActiveAndEnabled()) c->OnDrawDebug(*this);
}
