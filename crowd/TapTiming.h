#pragma once
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

class MarkerArrow;
class Scene;

// Where the crowd stands relative to the markers' arrows: shared by the tap feedback, the player that
// taps at the arrows and the level checker.
namespace TapTiming {
// The flat average of the runners' positions. Read straight from the runners: asking the crowd-centre
// provider before a frame's physics would compute it early and change the run.
std::optional<glm::vec3> CrowdCentre(Scene& scene);
// The level's markers ordered along its road.
std::vector<MarkerArrow*> MarkersInRoadOrder(Scene& scene);

enum class Grade { Early, Good, Perfect, Late };
const char* Word(Grade grade);
} // namespace TapTiming
