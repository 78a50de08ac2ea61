/*
 * Opens the marker's collider and its turn to level data, and switches the trigger off on request,
 * which does nothing when no collider is set.
 */
#include "crowd/ChangeDirectionInfoProvider.h"

WR_REGISTER_RECORD(ChangeDirectionData) {
    record.Field("angle", &ChangeDirectionData::angle).Field("isLeft", &ChangeDirectionData::isLeft);
}

WR_REGISTER_COMPONENT(ChangeDirectionInfoProvider) {
    type.Field("_collider", &ChangeDirectionInfoProvider::_collider)
        .Field("changeDirectionData", &ChangeDirectionInfoProvider::changeDirectionData);
}

void ChangeDirectionInfoProvider::DisableCollider() {
    if (Component* collider = _collider.Get()) collider->SetEnabled(false);
}
