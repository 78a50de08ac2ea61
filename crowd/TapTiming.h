#pragma once
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

class GameObject;
class MarkerArrow;
class Scene;
class SplinePath;

// Where the crowd stands relative to the markers' arrows: shared by the tap feedback, the player that
// taps at the arrows and the level checker.
namespace TapTiming {
// The flat average of the runners' positions. Read straight from the runners: asking the crowd-centre
// provider before a frame's physics would compute it early and change the run.
std::optional<glm::vec3> CrowdCentre(Scene& scene);
// The markers under a level's root ordered along its road (without a road, in the order they stand).
std::vector<MarkerArrow*> MarkersInRoadOrder(GameObject& level, const SplinePath* road);

enum class Grade { Early, Good, Perfect, Late };
const char* Word(Grade grade);
} // namespace TapTiming
