#pragma once
#include <vector>

#include "platform/data/Reflection.h"

class SplinePath;

// Joins a level's road pieces, in world space, into one road spline (an authoring action).
class CombineSplines : public Component {
    WR_COMPONENT(CombineSplines)

    SplinePath* GetSplinePath() const { return _splinePath.Get(); }
    void Combine();
    void InitComputer();

private:
    std::vector<Ref<SplinePath>> _splinePaths;
    Ref<SplinePath> _splinePath;
};
