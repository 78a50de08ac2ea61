/*
 * Recolours the shared ground material at start and restores it on destruction.
 */
#include "ui/ViewManager.h"

#include "platform/random/RunRandom.h"

WR_REGISTER_RECORD(LevelColors) {
    record.Field("Ground", &LevelColors::Ground);
}

WR_REGISTER_COMPONENT(ViewManager) {
    type.Field("_ground", &ViewManager::_ground);
    type.Field("_colors", &ViewManager::_colors);
    type.Field("_initialColor", &ViewManager::_initialColor).ReadOnly();
    type.Button("SetColors", &ViewManager::SetColors);
}

void ViewManager::OnStart() {
    // Must come before SetColors, or the picked colour would be the one restored later.
    if (_ground) _initialColor = _ground->color;
    SetColors();
}

void ViewManager::OnDestroyed() {
    if (_ground) _ground->color = _initialColor;
}

void ViewManager::SetColors() {
    // An empty list leaves the ground as it is.
    if (_colors.empty() || !_ground) return;
    // Relies on Range leaving out its upper bound: three colours give index 0, 1 or 2.
    const int index = RunRandom::Of(GetScene()).Looks().Range(0, static_cast<int>(_colors.size()));
    _ground->color = _colors[index].Ground;
}
