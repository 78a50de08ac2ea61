#pragma once
#include "platform/data/Reflection.h"

// Turns a marker's road arrow toward the side and angle of the marker's turn, so the player sees where
// the crowd will go.
class MarkerArrow : public Component {
    WR_COMPONENT(MarkerArrow)

    void OnCreated() override;

private:
    Ref<GameObject> _arrow; // points along its own +x (a right turn of 90 degrees) before turning
};
