#pragma once
#include "crowd/ChangeDirectionData.h"
#include "platform/data/Reflection.h"

// On each direction-change marker: how far and to which side the crowd turns there.
class ChangeDirectionInfoProvider : public Component {
    WR_COMPONENT(ChangeDirectionInfoProvider)

    const ChangeDirectionData& GetChangeDirectionData() const { return changeDirectionData; }
    // No further runner can trigger this marker.
    void DisableCollider();

private:
    Ref<Component> _collider; // the marker's trigger volume
    ChangeDirectionData changeDirectionData;
};
