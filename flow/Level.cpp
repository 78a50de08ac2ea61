/*
 * Holds a reference to the road join, filled by CollectAll and kept as a read-only field; without
 * a join the road is null.
 */
#include "flow/Level.h"

#include "camera/CombineSplines.h"

WR_REGISTER_COMPONENT(Level) {
    type.Field("_combineSplines", &Level::_combineSplines)
        .ReadOnly()
        .Button("CollectAll", &Level::CollectAll);
}

SplinePath* Level::GetSplinePath() const {
    return _combineSplines ? _combineSplines->GetSplinePath() : nullptr;
}

void Level::CollectAll() {
    _combineSplines = GetGameObject().GetComponentInChildren<CombineSplines>(true);
    if (_combineSplines) _combineSplines->Combine();
}
