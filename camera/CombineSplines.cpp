/*
 * Joins the control points of several splines, in list order, into one spline on its own object.
 * Combine rebuilds the whole result each time, so it can be repeated after the pieces change.
 */
#include "camera/CombineSplines.h"

#include "platform/spline/SplinePath.h"

WR_REGISTER_COMPONENT(CombineSplines) {
    type.Field("_splinePaths", &CombineSplines::_splinePaths)
        .Field("_splinePath", &CombineSplines::_splinePath)
        .ReadOnly()
        .Button("Combine", &CombineSplines::Combine);
}

void CombineSplines::InitComputer() {
    // Reuses a path already present on the object before adding one.
    if (_splinePath) return;
    _splinePath = GetComponent<SplinePath>();
    if (!_splinePath) _splinePath = &GetGameObject().AddComponent<SplinePath>();
}

void CombineSplines::Combine() {
    InitComputer();
    std::vector<ControlPoint> points;
    for (const auto& piece : _splinePaths) {
        const SplinePath* path = piece.Get();
        if (!path) continue;
        // Each join drops the earlier piece's last point; the next piece's first point takes its place.
        if (!points.empty()) points.pop_back();
        for (const ControlPoint& p : path->GetPoints())
            points.push_back(p);
    }
    // Pieces of 4, 3 and 5 points give 10, as each of the two joins drops one.
    _splinePath->SetPoints(points);
}
