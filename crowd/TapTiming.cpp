/*
 * Works out the crowd's centre on the ground plane, sorts a level's markers along its road and
 * gives the text for a tap grade. The functions keep no state between calls and read the scene
 * afresh.
 */
#include "crowd/TapTiming.h"

#include <algorithm>
#include <cmath>

#include "crowd/MarkerArrow.h"
#include "crowd/Player.h"
#include "crowd/PlayerGroupManager.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

namespace TapTiming {
std::optional<glm::vec3> CrowdCentre(Scene& scene) {
    const auto* group = scene.FindFirst<PlayerGroupManager>();
    // An empty crowd has no centre, and going on would divide by zero below.
    if (!group || group->CurrentPlayers().empty()) return std::nullopt;
    glm::vec3 centre(0.0f);
    for (const Player* p : group->CurrentPlayers())
        centre += p->GetTransform().Position();
    centre /= static_cast<float>(group->CurrentPlayers().size());
    centre.y = 0.0f;
    return centre;
}

std::vector<MarkerArrow*> MarkersInRoadOrder(GameObject& level, const SplinePath* road) {
    std::vector<MarkerArrow*> markers;
    level.GetComponentsInChildren(markers);
    if (!road) return markers;
    // Each marker is projected once and sorted by that key. The sort is stable, so markers at 0.6,
    // 0.2 and 0.2 come out with the two equal ones first, in their original order.
    std::vector<std::pair<double, MarkerArrow*>> keyed;
    for (MarkerArrow* m : markers)
        keyed.emplace_back(road->Project(m->GetTransform().Position()).percent, m);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        markers[i] = keyed[i].second;
    return markers;
}

const char* Word(Grade grade) {
    switch (grade) {
    case Grade::Early:
        return "Early";
    case Grade::Good:
        return "Good";
    case Grade::Perfect:
        return "Perfect!";
    case Grade::Late:
        return "Late";
    }
    // Reached only by a value outside the enum.
    return "";
}
} // namespace TapTiming
