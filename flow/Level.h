#pragma once
#include "platform/data/Reflection.h"

class CombineSplines;
class SplinePath;

// On the root of every level template: the level's joined road.
class Level : public Component {
    WR_COMPONENT(Level)

    SplinePath* GetSplinePath() const;
    // Authoring: finds the level's road join and runs it.
    void CollectAll();

private:
    Ref<CombineSplines> _combineSplines;
};
