#pragma once
#include "crowd/ChangeDirectionData.h"
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"

// On each direction-change marker: how far and to which side the crowd turns there.
class ChangeDirectionInfoProvider : public Component {
    WR_COMPONENT(ChangeDirectionInfoProvider)

    const ChangeDirectionData& GetChangeDirectionData() const { return changeDirectionData; }
    // No further runner can trigger this marker.
    void DisableCollider();
    // Sets up a marker made in code (tools and tests); level files set the fields instead.
    void Configure(Collider& collider, const ChangeDirectionData& data) {
        _collider = &collider;
        changeDirectionData = data;
    }

private:
    Ref<Collider> _collider; // the marker's trigger volume
    ChangeDirectionData changeDirectionData;
};
