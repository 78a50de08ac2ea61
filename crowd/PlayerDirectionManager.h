#pragma once
#include <glm/vec3.hpp>

#include "crowd/ChangeDirectionData.h"
#include "crowd/ChangeDirectionInfoProvider.h"
#include "input/AbstractInputController.h"
#include "platform/scene/Singleton.h"

// Holds the one pending direction change: a runner entering a marker makes it pending, and the next
// tap turns it into one TapEvent for every runner. One tap per accepted marker.
class PlayerDirectionManager : public Singleton<PlayerDirectionManager> {
    WR_COMPONENT(PlayerDirectionManager)

    Event<> TapEvent;

    const ChangeDirectionData& GetChangeDirectionData() const { return _changeDirectionData; }
    bool IsDirectionPending() const { return !_isPreviousDirectionUsed; }
    // The marker whose turn is pending or was the last one tapped, or null.
    ChangeDirectionInfoProvider* LastMarker() const { return _lastMarker.Get(); }
    // A runner's trigger entered a "ChangeDirection" collider.
    void OnChangeDirectionDetected(Component& other);
    void Reset();

    void OnCreated() override;

private:
    void OnMouseTap(glm::vec3 position);

    Ref<AbstractInputController> _mouseInputController;
    Subscription _tapSubscription;
    ChangeDirectionData _changeDirectionData;
    Ref<ChangeDirectionInfoProvider> _lastMarker;
    bool _isPreviousDirectionUsed = true;
};
