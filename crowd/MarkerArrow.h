#pragma once
#include <glm/vec3.hpp>

#include "crowd/TapTiming.h"
#include "platform/data/Reflection.h"

// Places a marker's road arrow where the tap belongs and turns it toward the side and angle of the
// marker's turn, so the player sees when and where the crowd will go. The marker's trigger (which makes
// the turn pending) stays at the marker's origin; the arrow stands `_arrowAhead` further along the road.
class MarkerArrow : public Component {
    WR_COMPONENT(MarkerArrow)

    void OnCreated() override;

    // The arrow's centre on the road, in world space.
    glm::vec3 ArrowPosition() const;
    // How far a point is past the arrow along the marker's heading (negative before it), and how far it
    // is beside it, both on the ground plane.
    float DistancePast(const glm::vec3& point) const;
    float DistanceAcross(const glm::vec3& point) const;
    // The grade of a tap made with the crowd's centre this far past the arrow. `_windowBefore` and
    // `_windowAfter` say how far before and after the arrow a tap still makes the turn (the level checker
    // measures them); the middle third of each side is perfect.
    TapTiming::Grade Grade(float distancePast) const;

private:
    Ref<GameObject> _arrow;   // points along its own +x (a right turn of 90 degrees) before turning
    float _arrowAhead = 0.0f; // along the marker's forward, from its origin
    float _windowBefore = 1.5f;
    float _windowAfter = 1.5f;
};
