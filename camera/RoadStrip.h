#pragma once
#include "platform/data/Reflection.h"

class SplinePath;

// Builds the road from the joined road spline when the level is created: a flat strip for driving on
// (the "Road" layer's collider), side skirts so the edge reads as a drop, and white edge lines.
class RoadStrip : public Component {
    WR_COMPONENT(RoadStrip)

    void Build();
    float Width() const { return _width; }

    void OnCreated() override { Build(); }

private:
    Ref<SplinePath> _splinePath;
    float _width = 7.0f;
    float _sampleSpacing = 0.75f;
    float _skirtDepth = 0.8f;
    float _edgeLineWidth = 0.22f;
};
