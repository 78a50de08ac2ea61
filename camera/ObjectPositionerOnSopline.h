#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "core/FloatRange.h"
#include "platform/data/Reflection.h"

class Random;
class SplinePath;

// Scatters copies of decoration templates along a spline under a "Container" child (an authoring action).
class ObjectPositionerOnSopline : public Component {
    WR_COMPONENT(ObjectPositionerOnSopline)

    // Scatters with a generator of its own (the editor's button).
    void Create();
    // Scatters with the given generator: the bake tool hands every scatter of a level the one seeded
    // from the level's asset path.
    void Create(Random& random);

private:
    Ref<SplinePath> _splinePath;
    int32_t _objectCount = 0;
    glm::vec3 _minOffset{0.0f};
    glm::vec3 _maxOffset{0.0f};
    FloatRange _plantingRange{0.0f, 0.0f};
    std::vector<Prefab> _objects;
    std::vector<Prefab> _wideObjects;
    float _wideProbability = 0.05f;
    bool _shouldRotate = true;
};
